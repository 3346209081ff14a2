/*
 * Implements the four whole-transfer calls on one loop, whole. Each call feeds it a lambda that
 * advances the buffer, and for pread and pwrite also the file offset, by the bytes already moved.
 * The loop retries EINTR through retryInterrupted and adds up partial transfers. It stops on an
 * error, on the end of the file for reads, or with ENOSPC for a write that takes nothing.
 */
#include "posix/full_io.h"

#include <unistd.h>

namespace verolith::posix {
namespace {

// One loop for the four calls: `step(done)` moves bytes from position `done` of the
// request on and returns what the system call returned.
template <typename Step>
IoResult whole(std::size_t count, bool zeroIsFull, Step step)
{
    IoResult result;
    // With a count of 0 no call is made and the result is complete at once.
    while (result.bytes < count) {
        ssize_t n = retryInterrupted([&] { return step(result.bytes); });
        if (n < 0) {
            result.error = errno;
            break;
        }
        if (n == 0) {
            // errno is set as well, for callers that report through errno rather than the result.
            if (zeroIsFull)
                result.error = errno = ENOSPC;
            break; // a read: the end of the file
        }
        result.bytes += static_cast<std::size_t>(n);
    }
    return result;
}

} // namespace

IoResult readFully(int fd, void* buffer, std::size_t count)
{
    auto* out = static_cast<char*>(buffer);
    return whole(count, false, [&](std::size_t done) { return ::read(fd, out + done, count - done); });
}

IoResult preadFully(int fd, void* buffer, std::size_t count, std::int64_t offset)
{
    auto* out = static_cast<char*>(buffer);
    return whole(count, false, [&](std::size_t done) {
        // Example: after 4096 of 8192 bytes at offset 1000, the next pread asks for 4096 bytes at
        // 5096.
        return ::pread(fd, out + done, count - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    });
}

IoResult writeFully(int fd, const void* data, std::size_t count)
{
    const auto* in = static_cast<const char*>(data);
    return whole(count, true, [&](std::size_t done) { return ::write(fd, in + done, count - done); });
}

IoResult pwriteFully(int fd, const void* data, std::size_t count, std::int64_t offset)
{
    const auto* in = static_cast<const char*>(data);
    return whole(count, true, [&](std::size_t done) {
        return ::pwrite(fd, in + done, count - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    });
}

} // namespace verolith::posix
