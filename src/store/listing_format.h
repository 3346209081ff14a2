#pragma once
// Lines of a disk listing ("Files.Lst"): one entry per line, CR LF, fields split by "*".
//   folder          level "\" name "*" date-time "*" size
//   archive folder  level "\" name "|" "*" date-time "*" size
//   file            name "*" size "*" date-time
// A line holding a backslash is a folder line; names never hold one (the catalogue
// name escape sees to that). The line number is the entry's file number.

#include "text/byte_scan.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace verolith::store {

// The listing's file name as the scan writes it (look-ups ignore case).
inline constexpr char kListingFileName[] = "Files.Lst";

// Levels 0 to 254 are valid; anything else reads as this.
constexpr int kUnparsableLevel = 255;
constexpr char kArchiveMarker = '|';

[[nodiscard]] inline bool isFolderLine(std::string_view line) { return text::containsByte(line, '\\'); }

int parseListingLevel(std::string_view text);
// Full 64-bit sizes; 0 when the text is not a 64-bit integer.
std::int64_t parseListingSize(std::string_view text);

// The fields of a folder line, as views into it.
struct FolderLineFields {
    int level = kUnparsableLevel;
    // Between the first backslash and the first "*", archive marker included; the
    // rest of the line when it has no "*".
    std::string_view name;
    std::string_view dateText;
    std::string_view sizeText;

    [[nodiscard]] bool isArchive() const { return !name.empty() && name.back() == kArchiveMarker; }
    std::string_view bareName() const { return isArchive() ? name.substr(0, name.size() - 1) : name; }
};

// The line must be a folder line.
FolderLineFields splitFolderLine(std::string_view line);

struct FileLineFields {
    std::string_view name;
    std::string_view sizeText;
    std::string_view dateText;
};

FileLineFields splitFileLine(std::string_view line);

// Writers append one line with CR LF. Names are stored catalogue text.
void appendFolderLine(std::string& out, int level, std::string_view name, double date, std::int64_t size);
void appendArchiveFolderLine(std::string& out, int level, std::string_view archiveName, double date, std::int64_t size);
void appendFileLine(std::string& out, std::string_view name, std::int64_t size, double date);

} // namespace verolith::store
