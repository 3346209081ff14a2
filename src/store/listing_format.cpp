#include "store/listing_format.h"

#include "text/datetime.h"
#include "text/fields.h"
#include "text/numbers.h"

namespace verolith::store {
namespace {

// The text up to the next "*", and what follows it (empty when there is no "*").
std::string_view takeField(std::string_view& rest)
{
    size_t p = rest.find('*');
    std::string_view field = rest.substr(0, p);
    rest = p == std::string_view::npos ? std::string_view() : rest.substr(p + 1);
    return field;
}

} // namespace

int parseListingLevel(std::string_view text)
{
    // Out-of-range levels count as unparsable instead of wrapping round to a byte,
    // so that a damaged "256" cannot pose as a second root.
    auto level = text::parseInt32(text);
    if (!level || *level < 0 || *level >= kUnparsableLevel)
        return kUnparsableLevel;
    return *level;
}

std::int64_t parseListingSize(std::string_view text)
{
    // Sizes are read as full 64-bit numbers. Reading them as 32-bit (as older readers
    // of this format did) turns every file of 2 GiB or more into size 0.
    // Nearly every size is plain digits, which cannot overflow below 19 of them; the
    // rest (blanks, signs, hexadecimal, junk) goes to the general reader.
    if (!text.empty() && text.size() < 19) {
        std::int64_t value = 0;
        size_t i = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = value * 10 + (text[i] - '0');
        if (i == text.size())
            return value;
    }
    return text::parseInt64(text).value_or(0);
}

FolderLineFields splitFolderLine(std::string_view line)
{
    FolderLineFields f;
    size_t backslash = line.find('\\');
    f.level = parseListingLevel(line.substr(0, backslash));
    std::string_view rest = backslash == std::string_view::npos ? std::string_view() : line.substr(backslash + 1);
    f.name = takeField(rest);
    f.dateText = takeField(rest);
    f.sizeText = takeField(rest); // later fields are ignored, as on file lines
    return f;
}

FileLineFields splitFileLine(std::string_view line)
{
    FileLineFields f;
    f.name = takeField(line);
    f.sizeText = takeField(line);
    f.dateText = takeField(line);
    return f;
}

void appendFolderLine(std::string& out, int level, std::string_view name, double date, std::int64_t size)
{
    std::string line = std::to_string(level);
    line += '\\';
    line += name;
    line += '*';
    line += text::formatDateTime(date);
    line += '*';
    line += std::to_string(size);
    text::appendLine(out, line);
}

void appendArchiveFolderLine(std::string& out, int level, std::string_view archiveName, double date, std::int64_t size)
{
    std::string name(archiveName);
    name += kArchiveMarker;
    appendFolderLine(out, level, name, date, size);
}

void appendFileLine(std::string& out, std::string_view name, std::int64_t size, double date)
{
    std::string line(name);
    line += '*';
    line += std::to_string(size);
    line += '*';
    line += text::formatDateTime(date);
    text::appendLine(out, line);
}

} // namespace verolith::store
