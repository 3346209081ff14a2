#pragma once
// Reads a listing line by line in large chunks, noting each line's byte offset, so
// that loading and the lookups by position see the same lines with the same numbers.
//
// A line ends at CR LF, a lone LF or a lone CR (the rule of text::LineReader). A line
// is given as the catalogue reads it: cut to text::kMaxLine bytes, then trimmed of
// blanks; the rest of a longer line is skipped without being kept.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace verolith::store {

class ListingReader {
public:
    explicit ListingReader(const std::filesystem::path& path);

    bool isOpen() const { return open_; }
    // A read failed; next() then reports the end.
    bool failed() const { return failed_; }
    std::int64_t fileSize() const { return size_; }

    // Moves to a byte offset within the file.
    bool seek(std::int64_t offset);
    // True when the offset is the start of a line: 0, or the byte before it is CR or LF.
    bool startsLine(std::int64_t offset);
    // The next line and the offset of its first byte; false at the end of the file.
    bool next(std::string& line, std::int64_t& offset);

private:
    bool fill();

    std::ifstream in_;
    bool open_ = false;
    bool failed_ = false;
    std::int64_t size_ = 0;
    std::vector<char> buffer_;
    std::int64_t bufferStart_ = 0; // file offset of buffer_[0]
    size_t pos_ = 0;
    size_t end_ = 0;
};

} // namespace verolith::store
