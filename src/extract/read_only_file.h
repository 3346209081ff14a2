#pragma once
// A file opened read-only for the length of one reader's work, read at explicit
// offsets. Readers of hostile files ask for exact ranges and get false rather than
// a short buffer, so no parser ever indexes past what was really read.

#include <cstdint>
#include <filesystem>
#include <string>

namespace verolith::extract {

class ReadOnlyFile {
public:
    // Only regular files open: a FIFO or device that happens to carry a picture's
    // extension would block or never end.
    explicit ReadOnlyFile(const std::filesystem::path& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    std::int64_t size() const { return size_; }

    // Up to `count` bytes from `offset` (fewer at the end of the file); false on a
    // read error.
    bool readUpTo(std::int64_t offset, std::size_t count, std::string& out) const;
    // Exactly `count` bytes from `offset`, or false.
    bool readExactly(std::int64_t offset, std::size_t count, std::string& out) const;

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
};

} // namespace verolith::extract
