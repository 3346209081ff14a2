/*
 * Wraps a read-only file for reading archive headers. Opening fails on anything that cannot be
 * opened. Reads are kept inside the file, and every byte they return is added to a running count.
 */
#include "archive/archive_file.h"

#include <fcntl.h>

namespace verolith::archive {

std::optional<ArchiveFile> ArchiveFile::open(const std::filesystem::path& path, const posix::FileOpener& opener)
{
    posix::ReadOnlyFile file = posix::openReadOnly(path, opener);
    if (!file.isOpen())
        return std::nullopt;
    // The sequential-read hint is given only when the open file has a descriptor of its own.
    if (file.fd() >= 0)
        ::posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return ArchiveFile(std::move(file));
}

size_t ArchiveFile::readAt(std::int64_t offset, void* buffer, size_t count)
{
    if (offset < 0 || offset >= size())
        return 0;
    // What arrived before a read error still counts: the readers judge the bytes.
    size_t done = file_.readAt(offset, buffer, count).bytes;
    bytesRead_ += done;
    return done;
}

std::string ArchiveFile::readString(std::int64_t offset, size_t count)
{
    std::string bytes(count, '\0');
    // The string is cut to the bytes actually read, so a read near the end of the file gives a
    // shorter string and a read outside it gives an empty one.
    bytes.resize(readAt(offset, bytes.data(), count));
    return bytes;
}

} // namespace verolith::archive
