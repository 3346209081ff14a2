#pragma once
// One line of a command's output: the fields separated by tabs, or with --json one
// JSON object with a key per field. Catalogue text is printed in the printed form of
// text/printed_name.h in both, so that a line always parses and a name always reads
// back; JSON adds only its own quoting.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::cli {

class OutputRecord {
public:
    // Appends to `out` as fields are added; end() closes the line.
    OutputRecord(std::string& out, bool json);

    // Stored catalogue text (names, paths, labels, dates as stored).
    OutputRecord& text(std::string_view key, std::string_view stored);
    // Plain Windows-1251 text such as a description: line ends stay.
    OutputRecord& plainText(std::string_view key, std::string_view cp1251);
    // A fixed word of the output ("disc", "D") or text already safe to print.
    OutputRecord& word(std::string_view key, std::string_view ascii);
    OutputRecord& number(std::string_view key, std::int64_t value);
    // Stored texts joined by "," (a "," of an item printed as "<2C>"), or a JSON array.
    OutputRecord& texts(std::string_view key, const std::vector<std::string_view>& stored);
    void end();

private:
    void startField(std::string_view key);
    // The printed text, quoted for JSON when asked.
    void appendValue(std::string_view printed);

    std::string& out_;
    const bool json_;
    bool first_ = true;
};

} // namespace verolith::cli
