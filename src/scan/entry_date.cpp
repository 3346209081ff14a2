/*
 * Turns a file time into a local date-time at DOS resolution, checking the range on the local year
 * rather than UTC.
 */
#include "scan/entry_date.h"

#include "text/datetime.h"

#include <cmath>

namespace verolith::scan {

double dosResolutionDateTime(std::time_t modified)
{
    std::tm local{};
    if (!localtime_r(&modified, &local) || local.tm_year + 1900 < 1980 || local.tm_year + 1900 > 2107)
        return std::floor(text::currentDateTime());
    return text::fromUnixTime(modified - (local.tm_sec & 1));
}

} // namespace verolith::scan
