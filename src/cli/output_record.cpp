/*
 * Builds one output line in a string the caller owns. The constructor opens a JSON object when
 * asked. Each field method first calls startField, which writes the separator and, for JSON, the
 * quoted key, and then appends its value. end() closes the line. Text values are turned into the
 * printed form before appendValue quotes them for JSON, while numbers are written bare in both
 * modes. Fields must be added between construction and end(), because first_ decides whether a
 * separator goes before a field.
 */
#include "cli/output_record.h"

#include "text/printed_name.h"

#include <charconv>

namespace verolith::cli {

OutputRecord::OutputRecord(std::string& out, bool json) : out_(out), json_(json)
{
    if (json_)
        out_ += '{';
}

void OutputRecord::startField(std::string_view key)
{
    // The separator goes before every field except the first, so no separator is left at the end:
    // fields a and b give "a\tb", or {"k":"a","l":"b"} in JSON.
    if (!first_)
        out_ += json_ ? ',' : '\t';
    first_ = false;
    if (json_) {
        out_ += '"';
        out_ += key;
        out_ += "\":";
    }
}

void OutputRecord::appendValue(std::string_view printed)
{
    if (!json_) {
        out_ += printed;
        return;
    }
    out_ += '"';
    for (char c : printed) {
        switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\n': out_ += "\\n"; break;
        case '\t': out_ += "\\t"; break;
        default: out_ += c; break; // the printed form holds no other control character
        }
    }
    out_ += '"';
}

OutputRecord& OutputRecord::text(std::string_view key, std::string_view stored)
{
    startField(key);
    // The tab form appends the printed text straight into out_. JSON needs the printed string
    // whole first, so that appendValue can escape it.
    if (json_)
        appendValue(text::printedText(stored));
    else
        text::appendPrintedText(out_, stored);
    return *this;
}

OutputRecord& OutputRecord::plainText(std::string_view key, std::string_view cp1251)
{
    startField(key);
    std::string printed;
    text::appendPrintedPlainText(printed, cp1251);
    appendValue(printed);
    return *this;
}

OutputRecord& OutputRecord::word(std::string_view key, std::string_view ascii)
{
    startField(key);
    appendValue(ascii);
    return *this;
}

OutputRecord& OutputRecord::number(std::string_view key, std::int64_t value)
{
    startField(key);
    char digits[24];
    // The 24-byte buffer holds any int64 with its sign, which is at most 20 characters. The ptr
    // returned by to_chars marks the end of the digits, so only those are appended, unquoted even
    // in JSON.
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
}

OutputRecord& OutputRecord::texts(std::string_view key, const std::vector<std::string_view>& stored)
{
    startField(key);
    if (json_)
        out_ += '[';
    for (size_t k = 0; k < stored.size(); ++k) {
        if (k > 0)
            out_ += ',';
        std::string item = text::printedText(stored[k]);
        if (json_) {
            appendValue(item);
            continue;
        }
        for (char c : item)
            out_ += c == ',' ? std::string_view("<2C>") : std::string_view(&c, 1);
    }
    if (json_)
        out_ += ']';
    return *this;
}

void OutputRecord::end() { out_ += json_ ? "}\n" : "\n"; }

} // namespace verolith::cli
