#pragma once
// A size as the views and reports show it, in Windows-1251: digits grouped by three
// with blanks, then " б", " Кб" or " Мб".

#include <cstdint>
#include <string>

namespace verolith::search {

enum SizeUnit : std::int32_t {
    kBytes = 0,
    kKilobytes = 1,
    kMegabytes = 2,
};

// Kilobytes are size div 1024, plus 1 from 2 bytes on; megabytes size div 1 048 576,
// plus 1 from 2048 bytes on. Any other unit shows bytes.
std::string formatSize(std::int64_t size, std::int32_t unit);

} // namespace verolith::search
