#pragma once
// A regular file opened read-only for the length of one reader's work, read at
// explicit offsets. Archive readers take what is there (readAt); readers of pictures
// and executables ask for exact ranges and get false rather than a short buffer
// (readExactly), so no parser indexes past what was really read.

#include "posix/full_io.h"
#include "posix/unique_fd.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace verolith::posix {

class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    // Only regular files open: a FIFO or device that happens to carry an archive's or
    // a picture's extension would block or never end. isOpen() tells.
    explicit ReadOnlyFile(const std::filesystem::path& path);

    [[nodiscard]] bool isOpen() const { return fd_.isOpen(); }
    int fd() const { return fd_.get(); }
    // The size when opened.
    std::int64_t size() const { return size_; }

    // Up to `count` bytes at `offset`, fewer only at the end of the file. The size
    // seen at the open does not limit it.
    [[nodiscard]] IoResult readAt(std::int64_t offset, void* buffer, std::size_t count) const;
    // Up to `count` bytes from `offset`, no further than the size seen at the open
    // (fewer when the file shrank since); false, `out` empty, on a read error.
    [[nodiscard]] bool readUpTo(std::int64_t offset, std::size_t count, std::string& out) const;
    // Exactly `count` bytes from `offset`, or false.
    [[nodiscard]] bool readExactly(std::int64_t offset, std::size_t count, std::string& out) const;

private:
    UniqueFd fd_;
    std::int64_t size_ = 0;
};

} // namespace verolith::posix
