#pragma once
// What the window benchmarks measure: wall time and the heap in use.

#include <malloc.h>

#include <chrono>
#include <cstddef>

namespace verolith::bench {

inline double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline std::size_t heapInUse()
{
    // Large arrays are mapped outside the heap arenas: count both.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace verolith::bench
