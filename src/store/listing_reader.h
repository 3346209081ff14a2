#pragma once
// Reads a listing line by line in large chunks, noting each line's byte offset, so
// that loading and the lookups by position see the same lines with the same numbers.
//
// A line ends at CR LF, a lone LF or a lone CR (the rule of text::LineReader). A line
// is given whole, trimmed of blanks: a long name (or one with many escapes) must keep
// the size and date that follow it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::store {

class ListingReader {
public:
    // Bytes read at a time.
    static constexpr size_t kChunkBytes = 256 * 1024;

    explicit ListingReader(const std::filesystem::path& path);
    ~ListingReader();
    ListingReader(const ListingReader&) = delete;
    ListingReader& operator=(const ListingReader&) = delete;

    [[nodiscard]] bool isOpen() const { return open_; }
    // A read failed; next() then reports the end.
    [[nodiscard]] bool failed() const { return failed_; }
    std::int64_t fileSize() const { return size_; }

    // Moves to a byte offset within the file.
    [[nodiscard]] bool seek(std::int64_t offset);
    // True when the offset is the start of a line: 0, or the byte before it is CR or LF.
    [[nodiscard]] bool startsLine(std::int64_t offset);
    // The next line and the offset of its first byte; false at the end of the file.
    // The view stays valid until the next call: most lines are not copied at all.
    [[nodiscard]] bool next(std::string_view& line, std::int64_t& offset);
    bool next(std::string& line, std::int64_t& offset);

private:
    [[nodiscard]] bool fill();
    // Position of the first CR or LF at or after `from` in the buffer; end_ when none.
    size_t lineEnd(size_t from);
    // The rest of a line that runs past the buffer, gathered into carry_.
    std::string_view carryLine();

    int fd_ = -1;
    bool open_ = false;
    bool failed_ = false;
    std::int64_t size_ = 0;
    // Not zeroed first: it is read into before it is looked at.
    std::unique_ptr<char[]> buffer_;
    std::int64_t bufferStart_ = 0; // file offset of buffer_[0]
    size_t pos_ = 0;
    size_t end_ = 0;
    // A line ended by a CR at the very end of the buffer: its LF may open the next one.
    bool skipLF_ = false;
    std::string carry_;
};

} // namespace verolith::store
