/*
 * Turns the text of /proc/self/mountinfo into MountEntry records. Each line is split on blanks:
 * the device number comes from the third field and the mount point from the fifth. The file system
 * and source come from the two fields after the lone "-". All names have their octal escapes
 * undone, and readMountTable feeds the file's text to the parser.
 */
#include "platform/mount_table.h"

#include "store/file_io.h"

#include <charconv>

namespace verolith::platform {
namespace {

std::string unescape(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        auto octal = [&](std::size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        // Only a backslash followed by three octal digits is decoded: "\040" gives 4*8 = 32, a
        // blank. Any other backslash is kept as it stands.
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out.push_back(
                static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

std::vector<std::string_view> splitBlanks(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t end = line.find(' ', at);
        if (end == std::string_view::npos)
            end = line.size();
        // Runs of blanks yield no empty fields, so field positions are not shifted.
        if (end > at)
            fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

bool parseNumber(std::string_view text, unsigned& out)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be digits: "98" succeeds, while "98x" or an empty text fails.
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

// "36 35 98:0 /root /mnt/point rw,noatime master:1 - iso9660 /dev/sr0 ro": the fields
// before the lone "-" vary in number.
std::vector<MountEntry> parseMountInfo(std::string_view text)
{
    std::vector<MountEntry> entries;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const auto fields = splitBlanks(text.substr(at, end - at));
        at = end + 1;
        // Optional fields begin at the seventh field, so the search for "-" starts there. A line
        // without "-" leaves dash at the field count and is skipped.
        std::size_t dash = 6;
        while (dash < fields.size() && fields[dash] != "-")
            ++dash;
        if (fields.size() < 5 || dash + 2 >= fields.size())
            continue;
        MountEntry entry;
        const std::string_view device = fields[2];
        const std::size_t colon = device.find(':');
        // For "98:0" major is 98 and minor is 0. A field without a colon, or with a non-number on
        // either side, skips the line.
        if (colon == std::string_view::npos || !parseNumber(device.substr(0, colon), entry.major)
            || !parseNumber(device.substr(colon + 1), entry.minor))
            continue;
        entry.mountPoint = unescape(fields[4]);
        entry.fileSystem = unescape(fields[dash + 1]);
        entry.source = unescape(fields[dash + 2]);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<MountEntry> readMountTable()
{
    auto text = store::readWholeFile("/proc/self/mountinfo");
    return text ? parseMountInfo(*text) : std::vector<MountEntry>{};
}

} // namespace verolith::platform
