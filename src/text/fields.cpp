/*
 * Splits the catalogue's text files into lines and "*"-separated fields, and writes lines back
 * ended by CR LF. Every piece returned is a view into the caller's buffer, so that buffer must
 * outlive the views.
 */
#include "text/fields.h"

namespace verolith::text {

std::string_view trimBlanks(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

std::string_view cutToMaxLine(std::string_view s) { return s.substr(0, kMaxLine); }

// Returns false only once the whole buffer has been read, so an empty buffer gives no line and a
// final line end gives no extra empty line.
bool LineReader::next(std::string_view& line)
{
    if (pos_ >= buffer_.size())
        return false;
    size_t end = pos_;
    while (end < buffer_.size() && buffer_[end] != '\r' && buffer_[end] != '\n')
        ++end;
    line = buffer_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < buffer_.size() && buffer_[pos_] == '\r')
        ++pos_;
    if (pos_ < buffer_.size() && buffer_[pos_] == '\n')
        ++pos_;
    return true;
}

// There is always at least one field: "" gives one empty field, "a**b" gives "a", "", "b", and a
// trailing "*" gives a trailing empty field.
std::vector<std::string_view> splitFields(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        size_t p = line.find(separator, start);
        if (p == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, p - start));
        start = p + 1;
    }
}

void appendLine(std::string& out, std::string_view line)
{
    out.append(line);
    out.append("\r\n");
}

} // namespace verolith::text
