#include "posix/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace verolith::posix {

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
{
    // O_NONBLOCK keeps the open itself from waiting on a FIFO; the type check follows.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.isOpen())
        return;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    fd_ = std::move(fd);
    size_ = info.st_size;
}

IoResult ReadOnlyFile::readAt(std::int64_t offset, void* buffer, std::size_t count) const
{
    if (!fd_.isOpen())
        return {0, EBADF};
    return preadFully(fd_.get(), buffer, count, offset);
}

bool ReadOnlyFile::readUpTo(std::int64_t offset, std::size_t count, std::string& out) const
{
    out.clear();
    if (!fd_.isOpen() || offset < 0)
        return false;
    if (offset >= size_)
        return true;
    if (static_cast<std::uint64_t>(count) > static_cast<std::uint64_t>(size_ - offset))
        count = static_cast<std::size_t>(size_ - offset);
    out.resize(count);
    IoResult got = preadFully(fd_.get(), out.data(), count, offset);
    if (!got.ok()) {
        out.clear();
        return false;
    }
    out.resize(got.bytes);
    return true;
}

bool ReadOnlyFile::readExactly(std::int64_t offset, std::size_t count, std::string& out) const
{
    return readUpTo(offset, count, out) && out.size() == count;
}

} // namespace verolith::posix
