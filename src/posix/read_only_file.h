#pragma once
// A regular file opened read-only for the length of one reader's work, read at
// explicit offsets. Archive readers take what is there (readAt); readers of pictures
// and executables ask for exact ranges and get false rather than a short buffer
// (readExactly), so no parser indexes past what was really read.

#include "posix/full_io.h"
#include "posix/unique_fd.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace verolith::posix {

// Bytes that are a file without being one on the file system: a file inside a disc
// image, read from ranges of the image. Reads past size() give nothing.
class ByteView {
public:
    virtual ~ByteView() = default;
    virtual std::int64_t size() const = 0;
    // Up to `count` bytes at `offset`, fewer only at the end.
    [[nodiscard]] virtual IoResult readAt(std::int64_t offset, void* buffer, std::size_t count) const = 0;
};

class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    // Only regular files open: a FIFO or device that happens to carry an archive's or
    // a picture's extension would block or never end. isOpen() tells.
    explicit ReadOnlyFile(const std::filesystem::path& path);
    // A file read through a view; open whenever the view is given.
    explicit ReadOnlyFile(std::shared_ptr<const ByteView> view);

    [[nodiscard]] bool isOpen() const { return fd_.isOpen() || view_ != nullptr; }
    // The descriptor; -1 for a file read through a view.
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
    std::shared_ptr<const ByteView> view_;
    std::int64_t size_ = 0;
};

// How a scan's readers open the files they read: empty for the file system, or the
// files of a disc image. A file that cannot be opened comes back closed.
using FileOpener = std::function<ReadOnlyFile(const std::filesystem::path&)>;

ReadOnlyFile openReadOnly(const std::filesystem::path& path, const FileOpener& opener);

} // namespace verolith::posix
