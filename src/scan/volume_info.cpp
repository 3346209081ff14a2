/*
 * Reads the total size of a file system through POSIX statvfs.
 */
#include "scan/volume_info.h"

#include <sys/statvfs.h>

namespace verolith::scan {

std::optional<std::int64_t> fileSystemSize(const std::filesystem::path& path)
{
    struct statvfs fs {};
    if (statvfs(path.c_str(), &fs) != 0)
        return std::nullopt;
    // f_blocks counts units of f_frsize bytes, e.g. 1000 blocks of 4096 give 4096000.
    return static_cast<std::int64_t>(fs.f_blocks) * static_cast<std::int64_t>(fs.f_frsize);
}

} // namespace verolith::scan
