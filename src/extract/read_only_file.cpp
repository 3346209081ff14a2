/*
 * Wraps a descriptor opened read-only on a regular file, together with the size taken at open.
 * Reads go through pread at explicit offsets, clamped to that size. readExactly is readUpTo plus a
 * length check.
 */
#include "extract/read_only_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace verolith::extract {

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
{
    // O_NONBLOCK keeps the open itself from waiting on a FIFO; the type check follows.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat info {};
    // fstat on the open descriptor checks the very file that was opened, not whatever the path
    // names by then.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = info.st_size;
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool ReadOnlyFile::readUpTo(std::int64_t offset, std::size_t count, std::string& out) const
{
    out.clear();
    if (fd_ < 0 || offset < 0)
        return false;
    if (offset >= size_)
        return true;
    // Compared as unsigned 64-bit values so a huge count cannot overflow. For example, size 100,
    // offset 90 and count 50 reads 10 bytes.
    if (static_cast<std::uint64_t>(count) > static_cast<std::uint64_t>(size_ - offset))
        count = static_cast<std::size_t>(size_ - offset);
    out.resize(count);
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::pread(fd_, out.data() + done, count - done, offset + static_cast<std::int64_t>(done));
        // An interrupted pread is retried rather than reported as a failure.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            out.clear();
            return false;
        }
        if (got == 0)
            break; // the file shrank since it was opened
        done += static_cast<std::size_t>(got);
    }
    out.resize(done);
    return true;
}

bool ReadOnlyFile::readExactly(std::int64_t offset, std::size_t count, std::string& out) const
{
    return readUpTo(offset, count, out) && out.size() == count;
}

} // namespace verolith::extract
