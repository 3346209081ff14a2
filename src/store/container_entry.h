#pragma once
// The entry layout shared by every container (".fld"): a length byte, the name, a
// signed 32-bit little-endian data size, the data. Entries follow each other without
// gaps. This file reads entry headers, walks entries, appends one entry and rewrites a
// container without some of its entries; the three container kinds build on it.

#include "posix/unique_fd.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace verolith::store {

// An entry found in a container. Offset is the data offset, -1 when the entry header
// could not be read.
struct TFCInfo {
    std::string Name;
    std::int32_t Size = 0;
    std::int32_t Offset = -1;
};

// Plain and slot containers are copied in pieces no larger than this.
constexpr std::size_t kCopyPiece = 32000;
constexpr std::size_t kMaxEntryName = 255;

// Little-endian 32-bit fields, as entries and index records store them.
std::int32_t readLe32(const char* bytes);
void appendLe32(std::string& out, std::int32_t value);

// The leading decimal number of a name when at least one other character follows it;
// -1 for a name that does not start with a digit, is digits only, or whose number does
// not fit in 32 bits.
std::int32_t entryKey(std::string_view name);

struct EntryHeader {
    std::string name;
    std::int32_t size = 0;  // as stored: may be negative in a damaged file
    std::int64_t start = 0; // offset of the length byte
    std::int64_t dataOffset = 0;

    std::int64_t end() const { return dataOffset + size; }
    // The whole entry lies inside a file of that size.
    [[nodiscard]] bool fits(std::int64_t fileSize) const { return size >= 0 && end() <= fileSize; }
};

// A container opened for reading for the length of one operation.
class ContainerFile {
public:
    ContainerFile() = default;
    explicit ContainerFile(const std::filesystem::path& path);

    [[nodiscard]] bool isOpen() const { return fd_.isOpen(); }
    int fd() const { return fd_.get(); }
    std::int64_t size() const { return size_; }

    // Exactly n bytes at the offset, or false.
    [[nodiscard]] bool readAt(std::int64_t offset, char* out, std::size_t n) const;
    // The header of the entry starting at the offset, when its length byte, name and
    // size field lie inside the file. The data is not checked.
    [[nodiscard]] std::optional<EntryHeader> readHeader(std::int64_t start) const;
    // Replaces `out` with `size` bytes at the offset, read in pieces of kCopyPiece.
    [[nodiscard]] bool readData(std::int64_t offset, std::int64_t size, std::string& out) const;

private:
    posix::UniqueFd fd_;
    std::int64_t size_ = 0;
};

// Walks the entries one after another from a start offset. The walk ends at the end of
// the file, or early, marked damaged, at a header that cannot be read or an entry whose
// data would run past the end.
class EntryWalker {
public:
    EntryWalker(const ContainerFile& file, std::int64_t start) : file_(file), pos_(start) {}
    [[nodiscard]] bool next(EntryHeader& header);
    bool damaged() const { return damaged_; }

private:
    const ContainerFile& file_;
    std::int64_t pos_;
    bool damaged_ = false;
};

// The bytes of an entry header: length byte, name, size field. Empty when the name is
// longer than the length byte can say or the size is negative.
std::string encodeEntryHeader(std::string_view name, std::int64_t size);

// Fills `out` with the next n bytes of an entry's data; false on a read error.
using PieceSource = std::function<bool(char* out, std::size_t n)>;

// Writes one entry at `at` (the end of the open container). When any write fails the
// file is cut back to `at`, so no damaged tail stays behind.
[[nodiscard]] bool writeEntryAt(int fd, std::int64_t at, std::string_view name, std::int64_t size,
                                const PieceSource& source);

// Appends an entry to the container, creating it when missing. The entry start, or
// nothing when the name or size cannot be stored, the entry would end beyond `maxEnd`,
// or the write failed (the container then keeps its old length).
[[nodiscard]] std::optional<std::int64_t> appendEntry(const std::filesystem::path& container, std::string_view name,
                                                      std::string_view data, std::int64_t maxEnd = INT64_MAX);
[[nodiscard]] std::optional<std::int64_t> appendEntryFromFile(const std::filesystem::path& container,
                                                              std::string_view name,
                                                              const std::filesystem::path& source,
                                                              std::int64_t maxEnd = INT64_MAX);

struct ByteRange {
    std::int64_t start = 0;
    std::int64_t length = 0;
};

// Writes to `target` the container `source` without the given ranges (ascending, not
// overlapping), with `header` over the first bytes of the result and `tail` after its
// end, and flushes it to the disk. False, and no target left behind, on any failure.
[[nodiscard]] bool writeContainerWithout(const std::filesystem::path& source, const std::filesystem::path& target,
                                         std::span<const ByteRange> drop, std::string_view header = {},
                                         std::string_view tail = {});

// The container rewritten as above: the new container is written beside it and renamed
// over it, so a full disk or a crash leaves either the old or the new one.
[[nodiscard]] bool rewriteContainerWithout(const std::filesystem::path& container, std::span<const ByteRange> drop,
                                           std::string_view header = {}, std::string_view tail = {});

} // namespace verolith::store
