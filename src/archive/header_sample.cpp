/*
 * Opens the file through ArchiveFile and returns its first bytes, at most kHeaderSampleSize of
 * them, as a string; a file that cannot be opened gives nothing.
 */
#include "archive/header_sample.h"

#include "archive/archive_file.h"

namespace verolith::archive {

std::optional<THeaderData> readArchiveHeader(const std::filesystem::path& path, const posix::FileOpener& opener)
{
    auto file = ArchiveFile::open(path, opener);
    if (!file)
        return std::nullopt;
    return file->readString(0, static_cast<size_t>(std::min(file->size(), kHeaderSampleSize)));
}

} // namespace verolith::archive
