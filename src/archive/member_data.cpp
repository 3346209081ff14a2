/*
 * Writes a whole buffer to a descriptor, retrying writes interrupted by a signal and continuing
 * after partial writes; a zero or failed write gives false.
 */
#include "archive/member_data.h"

#include <cerrno>

#include <unistd.h>

namespace verolith::archive {

bool writeAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace verolith::archive
