/*
 * Picks the member reader that matches the archive family and turns stored member paths into the
 * one form used to match them against listed paths.
 */
#include "archive/archive_entries.h"

namespace verolith::archive {

std::unique_ptr<ArchiveEntries> ArchiveEntries::open(const std::filesystem::path& file, ArchiveFamily family,
                                                     const posix::FileOpener& opener)
{
    switch (family) {
    case ArchiveFamily::Zip: return openZipEntries(file, opener);
    case ArchiveFamily::Rar: return openRarEntries(file, opener);
    case ArchiveFamily::Extra: break;
    }
    // ArchiveFamily::Extra, and any value not named in the switch, goes to the libarchive reader
    // of the extra kinds.
    return openExtraEntries(file, opener);
}

std::string normalizedMemberPath(std::string_view cataloguePath)
{
    std::string path(cataloguePath);
    for (char& c : path)
        if (c == '/')
            c = '\\';
    // Leading separators are dropped, so "/docs/a.txt" becomes "docs\a.txt". A path made only of
    // separators gives an empty string.
    size_t start = path.find_first_not_of('\\');
    return start == std::string::npos ? std::string() : path.substr(start);
}

} // namespace verolith::archive
