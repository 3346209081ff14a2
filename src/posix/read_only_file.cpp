/*
 * Opens a ReadOnlyFile either from a path, kept only when it is a regular file, or over a
 * ByteView. Every read goes through readAt, which uses the view when there is one and pread on the
 * descriptor otherwise. readUpTo clamps a request to the size seen at the open, and readExactly
 * builds on it.
 */
#include "posix/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace verolith::posix {

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
{
    // O_NONBLOCK keeps the open itself from waiting on a FIFO; the type check follows.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // A failed open or a file that is not regular leaves the object closed with size 0; the local
    // fd closes its descriptor on return.
    if (!fd.isOpen())
        return;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    fd_ = std::move(fd);
    size_ = info.st_size;
}

// size_ is read from view_ after the move, which works because view_ is declared before size_ and
// so is set first.
ReadOnlyFile::ReadOnlyFile(std::shared_ptr<const ByteView> view)
    : view_(std::move(view)), size_(view_ ? view_->size() : 0)
{}

ReadOnlyFile openReadOnly(const std::filesystem::path& path, const FileOpener& opener)
{
    // An empty opener means the file system.
    return opener ? opener(path) : ReadOnlyFile(path);
}

IoResult ReadOnlyFile::readAt(std::int64_t offset, void* buffer, std::size_t count) const
{
    if (view_)
        return view_->readAt(offset, buffer, count);
    if (!fd_.isOpen())
        return {0, EBADF};
    return preadFully(fd_.get(), buffer, count, offset);
}

bool ReadOnlyFile::readUpTo(std::int64_t offset, std::size_t count, std::string& out) const
{
    out.clear();
    if (!isOpen() || offset < 0)
        return false;
    if (offset >= size_)
        return true;
    // Example: with size 100, offset 90 and count 64, only 10 bytes are asked for.
    if (static_cast<std::uint64_t>(count) > static_cast<std::uint64_t>(size_ - offset))
        count = static_cast<std::size_t>(size_ - offset);
    out.resize(count);
    IoResult got = readAt(offset, out.data(), count);
    if (!got.ok()) {
        out.clear();
        return false;
    }
    // The file may have shrunk since the open, so out ends at the bytes that really arrived.
    out.resize(got.bytes);
    return true;
}

bool ReadOnlyFile::readExactly(std::int64_t offset, std::size_t count, std::string& out) const
{
    // A short read still returns true from readUpTo, so only the size check turns it into false.
    return readUpTo(offset, count, out) && out.size() == count;
}

} // namespace verolith::posix
