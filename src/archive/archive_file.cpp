#include "archive/archive_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace verolith::archive {

std::optional<ArchiveFile> ArchiveFile::open(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return ArchiveFile(fd, static_cast<std::int64_t>(st.st_size));
}

ArchiveFile::ArchiveFile(ArchiveFile&& other) noexcept
    : fd_(other.fd_), size_(other.size_), bytesRead_(other.bytesRead_)
{
    other.fd_ = -1;
}

ArchiveFile::~ArchiveFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

size_t ArchiveFile::readAt(std::int64_t offset, void* buffer, size_t count)
{
    if (offset < 0 || offset >= size_)
        return 0;
    size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    bytesRead_ += done;
    return done;
}

std::string ArchiveFile::readString(std::int64_t offset, size_t count)
{
    std::string bytes(count, '\0');
    bytes.resize(readAt(offset, bytes.data(), count));
    return bytes;
}

} // namespace verolith::archive
