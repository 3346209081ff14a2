/*
 * Formats elapsed milliseconds as minutes:seconds and reads a steady millisecond clock, truncated
 * to 32 bits.
 */
#include "scan/scan_info.h"

#include <chrono>
#include <cstdio>

namespace verolith::scan {

std::string formatElapsed(std::uint32_t milliseconds)
{
    std::uint32_t seconds = milliseconds / 1000;
    char text[32];
    // Minutes never wrap into hours: 3,725,000 ms prints "62:05".
    std::snprintf(text, sizeof text, "%02u:%02u", seconds / 60, seconds % 60);
    return text;
}

std::uint32_t tickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace verolith::scan
