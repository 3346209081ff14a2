#pragma once
// An archive opened for header reading: positioned reads, the size, and a count of
// the bytes read, so that listing can be held to headers only.

#include "posix/read_only_file.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace verolith::archive {

class ArchiveFile {
public:
    // Nothing when the path is not a regular file or cannot be opened for reading
    // (a FIFO named like an archive must not block the scan).
    // With an opener, the file is opened through it (a file inside a disc image).
    [[nodiscard]] static std::optional<ArchiveFile> open(const std::filesystem::path& path,
                                                         const posix::FileOpener& opener = {});

    ArchiveFile(ArchiveFile&& other) noexcept = default;
    ArchiveFile& operator=(ArchiveFile&&) = delete;
    ArchiveFile(const ArchiveFile&) = delete;

    std::int64_t size() const { return file_.size(); }
    // Up to count bytes at the offset; fewer at the end of the file or after a read
    // error, none for offsets outside the file.
    size_t readAt(std::int64_t offset, void* buffer, size_t count);
    // The bytes at the offset, at most count of them.
    std::string readString(std::int64_t offset, size_t count);
    std::uint64_t bytesRead() const { return bytesRead_; }

private:
    explicit ArchiveFile(posix::ReadOnlyFile file) : file_(std::move(file)) {}

    posix::ReadOnlyFile file_;
    std::uint64_t bytesRead_ = 0;
};

} // namespace verolith::archive
