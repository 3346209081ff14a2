#pragma once
// The date-time a scan writes for a file or folder: its last-write time in local time
// at the 2-second resolution of MS-DOS dates, as directory searches on the original
// platform report it.

#include <ctime>

namespace verolith::scan {

// Odd seconds are cut down to the even second below (the DOS conversion divides the
// seconds by two). A time the DOS format cannot hold (before 1980, after 2107) gives
// today's date without a time.
double dosResolutionDateTime(std::time_t modified);

} // namespace verolith::scan
