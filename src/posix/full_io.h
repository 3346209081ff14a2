#pragma once
// Whole reads and writes over a descriptor: the one place that retries a system call
// interrupted by a signal (EINTR) and a read or write that moved fewer bytes than
// asked. Failures come back as values carrying errno, and errno itself is left as the
// failing call set it, for callers that report through it. Nothing here exits or
// throws: the engine runs inside a window that must stay up.

#include "posix/retry_interrupted.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace verolith::posix {

// How far a whole read or write got.
struct [[nodiscard]] IoResult {
    std::size_t bytes = 0; // moved before the end of the file or the failure
    int error = 0;         // errno of the call that failed; 0 when none did

    [[nodiscard]] bool ok() const { return error == 0; }
    // No failure and every one of `count` bytes moved: a read that met the end of the
    // file early is not complete.
    [[nodiscard]] bool complete(std::size_t count) const { return error == 0 && bytes == count; }
};

// Reads until `count` bytes arrived, the end of the file was met or a read failed.
// A pipe or terminal that delivers in pieces is read on until one of these happens.
[[nodiscard]] IoResult readFully(int fd, void* buffer, std::size_t count);
// The same at a file offset, leaving the file position alone.
[[nodiscard]] IoResult preadFully(int fd, void* buffer, std::size_t count, std::int64_t offset);

// Writes all `count` bytes or fails. A write that takes nothing fails with ENOSPC: a
// regular file refuses bytes without an error only when its disk is full.
[[nodiscard]] IoResult writeFully(int fd, const void* data, std::size_t count);
IoResult pwriteFully(int fd, const void* data, std::size_t count, std::int64_t offset);

[[nodiscard]] inline IoResult writeFully(int fd, std::string_view data)
{
    return writeFully(fd, data.data(), data.size());
}
inline IoResult pwriteFully(int fd, std::string_view data, std::int64_t offset)
{
    return pwriteFully(fd, data.data(), data.size(), offset);
}

} // namespace verolith::posix
