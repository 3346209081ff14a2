#include "posix/unique_fd.h"

#include <unistd.h>

namespace verolith::posix {

void UniqueFd::reset(int fd) noexcept
{
    // close() is not retried on EINTR: on Linux the descriptor is gone either way, and
    // a second close could hit one another thread has just opened.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

bool UniqueFd::close() noexcept
{
    int fd = release();
    return fd < 0 || ::close(fd) == 0;
}

} // namespace verolith::posix
