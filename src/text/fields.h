#pragma once
// Lines and "*"-separated fields of the catalogue's text files.

#include <string>
#include <string_view>
#include <vector>

namespace verolith::text {

// The longest line the catalogue reads; longer lines are cut.
constexpr size_t kMaxLine = 255;

// Blanks and control characters (every byte up to 0x20) off both ends.
std::string_view trimBlanks(std::string_view s);
std::string_view cutToMaxLine(std::string_view s);

// Splits a whole buffer into lines ended by CR LF, a lone LF or a lone CR; a last
// line without an end counts too.
class LineReader {
public:
    explicit LineReader(std::string_view buffer) : buffer_(buffer) {}
    bool next(std::string_view& line);
    // Byte offset of the next line to be read.
    size_t position() const { return pos_; }

private:
    std::string_view buffer_;
    size_t pos_ = 0;
};

std::vector<std::string_view> splitFields(std::string_view line, char separator = '*');

// Appends the line and CR LF.
void appendLine(std::string& out, std::string_view line);

} // namespace verolith::text
