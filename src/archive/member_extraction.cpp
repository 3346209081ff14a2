/*
 * Extracts archive members through ArchiveEntries, which walks the members in order and copies the
 * data of the entry that next last returned, and OutputFolder, which creates folders and files
 * under a destination. Each public call opens the archive and takes one of three paths: single
 * member, whole folder, or the budgeted heads for a scan. A Reporting value built from the family
 * words every failure line. ZIP archives that do not open are reported, and so are ZIP members
 * that are not found; for RAR and the extra kinds, neither is.
 */
#include "archive/member_extraction.h"

#include "archive/archive_entries.h"
#include "archive/extraction_texts.h"
#include "archive/output_folder.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace verolith::archive {
namespace {

// How one family words its failures and names the failed member.
struct Reporting {
    ArchiveFamily family;

    bool zip() const { return family == ArchiveFamily::Zip; }
    // ZIP lines keep the full listed path and put no space after the colon; the others keep only
    // the last component, so "a\b.txt" with text T gives "b.txt: T".
    std::string line(std::string_view memberPath, std::string_view text) const
    {
        if (zip())
            return std::string(memberPath) + ":" + std::string(text);
        // RAR lines name the member without its folders.
        size_t slash = memberPath.find_last_of("\\/");
        std::string_view name = slash == std::string_view::npos ? memberPath : memberPath.substr(slash + 1);
        return std::string(name) + ": " + std::string(text);
    }
    // Encrypted members of both kinds are reported alike: no password is given.
    std::string_view password() const { return rarErrorText(kRarPasswordProtected); }
    // Members that are not plain files, or have names that are not plain, get the general ZIP
    // error; for RAR they get the create error.
    std::string_view refused() const { return zip() ? zipErrorText(kZipError) : rarErrorText(kRarCreateError); }
    // A ZIP failure to create reads as disk full; RAR words create and write failures apart.
    std::string_view create() const { return zip() ? zipErrorText(kZipDiskFull) : rarErrorText(kRarCreateError); }
    std::string_view write() const { return zip() ? zipErrorText(kZipDiskFull) : rarErrorText(kRarWriteError); }
    std::string_view read(bool crc) const
    {
        // Only RAR tells a checksum mismatch apart from other read damage.
        return zip() ? zipErrorText(kZipError) : rarErrorText(crc ? kRarCrcError : kRarReadError);
    }
};

// Writes the current member into the folder under the name; a message on failure.
// A member is written only as large as it declares itself, and only when that fits.
std::optional<std::filesystem::path> writeMember(ArchiveEntries& entries, const ArchiveEntry& entry,
                                                 const OutputFolder& folder, const std::string& name,
                                                 const Reporting& reporting, MessageList& messages)
{
    if (entry.encrypted) {
        // No password is ever asked for; such members are reported, not extracted.
        messages.push_back(reporting.line(entry.cataloguePath, reporting.password()));
        return std::nullopt;
    }
    // Checked before anything is created, so a refused member leaves no file behind.
    if (entry.type != ArchiveEntry::Type::File || !isPlainName(name)) {
        messages.push_back(reporting.line(entry.cataloguePath, reporting.refused()));
        return std::nullopt;
    }
    // A declared size beyond the free space is reported as a write failure, and no file is
    // created.
    if (entry.size > folder.freeBytes()) {
        messages.push_back(reporting.line(entry.cataloguePath, reporting.write()));
        return std::nullopt;
    }
    // An unknown size, given as a negative value, lifts the limit, so the copy runs to the
    // member's end.
    const std::int64_t budget = entry.size >= 0 ? entry.size : std::numeric_limits<std::int64_t>::max();
    // Starts as ReadFailed, so the outcome counts as a read failure unless the callback records
    // another one.
    DataCopy copied = DataCopy::ReadFailed;
    auto result = folder.writeFile(name, [&](int fd) {
        copied = entries.copyData(fd, budget);
        // Only a complete copy with a right checksum succeeds; Truncated, meaning the member holds
        // more than it declared, fails the write.
        return copied == DataCopy::Complete;
    });
    if (result == OutputFolder::WriteResult::Written)
        return folder.path() / name;
    // A create failure wins over the copy result. A complete copy that still failed, or a refused
    // write, is a write error. All other outcomes are read errors, with CRC mismatches worded
    // apart for RAR.
    if (result == OutputFolder::WriteResult::CreateFailed)
        messages.push_back(reporting.line(entry.cataloguePath, reporting.create()));
    else if (copied == DataCopy::Complete || copied == DataCopy::WriteFailed)
        messages.push_back(reporting.line(entry.cataloguePath, reporting.write()));
    else
        messages.push_back(reporting.line(entry.cataloguePath, reporting.read(copied == DataCopy::CrcFailed)));
    return std::nullopt;
}

// The members strictly below the folder, as components relative to it; nothing for
// other members. Letters compare without regard to case.
std::optional<std::vector<std::string>> belowFolder(const ArchiveEntry& entry, const std::string& folder)
{
    // depth counts the folder's components: "a\b" has one backslash, so the depth is 2; the empty
    // folder, the archive root, gives 0.
    const size_t depth = folder.empty() ? 0 : static_cast<size_t>(std::count(folder.begin(), folder.end(), '\\')) + 1;
    if (!folder.empty()) {
        const std::string& path = entry.cataloguePath;
        // The path must be longer than the folder plus its separator, so folder "a" matches "a\x"
        // but neither "a" nor "a\".
        if (path.size() <= folder.size() + 1 || path[folder.size()] != '\\'
            || !text::equalsIgnoreCase(std::string_view(path).substr(0, folder.size()), folder))
            return std::nullopt;
    }
    // Leading separators of an absolute name gave empty components; skip them too.
    size_t skip = 0;
    while (skip < entry.components.size() && entry.components[skip].empty())
        ++skip;
    // An entry with fewer components than the folder's depth cannot lie below it.
    if (entry.components.size() < skip + depth)
        return std::nullopt;
    std::vector<std::string> relative;
    // Components that isPlainName rejects are dropped from the relative path rather than failing
    // the member.
    for (size_t i = skip + depth; i < entry.components.size(); ++i)
        if (isPlainName(entry.components[i]))
            relative.push_back(entry.components[i]);
    return relative;
}

// Every member below the folder into the destination, folders recreated.
void extractFolder(MessageList& messages, ArchiveEntries& entries, const OutputFolder& destination,
                   const std::string& folder, const Reporting& reporting)
{
    ArchiveEntry entry;
    while (entries.next(entry)) {
        auto relative = belowFolder(entry, folder);
        // Skips members outside the folder and those with no plain component left.
        if (!relative || relative->empty())
            continue;
        if (entry.type == ArchiveEntry::Type::Folder) {
            // Folders are created even when empty; the result of subfolder is not checked here.
            destination.subfolder(*relative);
            continue;
        }
        // The last component is the file name; the rest are the folders to create under the
        // destination.
        std::string name = relative->back();
        relative->pop_back();
        auto target = destination.subfolder(*relative);
        if (!target) {
            messages.push_back(reporting.line(entry.cataloguePath, reporting.create()));
            continue;
        }
        writeMember(entries, entry, *target, name, reporting, messages);
    }
}

// The member whose listed path equals the given one, flat into the destination.
// Nothing written (and reached is false) when no member has the path.
std::optional<std::filesystem::path> extractSingle(MessageList& messages, ArchiveEntries& entries,
                                                   const std::filesystem::path& destination,
                                                   std::string_view memberPath, const Reporting& reporting,
                                                   bool& reached)
{
    // The comparison below is exact, unlike the case-blind folder match.
    const std::string wanted = normalizedMemberPath(memberPath);
    ArchiveEntry entry;
    while (entries.next(entry)) {
        if (entry.type == ArchiveEntry::Type::Folder || entry.cataloguePath != wanted)
            continue;
        // Set before the output folder is opened, so a create failure is not reported a second
        // time as a missing member.
        reached = true;
        auto folder = OutputFolder::open(destination);
        if (!folder) {
            messages.push_back(reporting.line(wanted, reporting.create()));
            return std::nullopt;
        }
        // Only the first member with the path is written; returning here ends the walk.
        return writeMember(entries, entry, *folder, entry.components.back(), reporting, messages);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> extractZipEntry(MessageList& messages, const std::filesystem::path& archive,
                                                     const std::filesystem::path& destination,
                                                     std::string_view memberPath)
{
    const Reporting reporting{ArchiveFamily::Zip};
    auto entries = ArchiveEntries::open(archive, ArchiveFamily::Zip);
    if (!entries) {
        // An archive that does not open is reported as not found, under the member path asked for.
        messages.push_back(reporting.line(memberPath, zipErrorText(kZipNotFound)));
        return std::nullopt;
    }
    bool reached = false;
    auto written = extractSingle(messages, *entries, destination, memberPath, reporting, reached);
    // Members that were found but failed are already reported by writeMember; this line is added
    // only for a path absent from the archive.
    if (!reached)
        messages.push_back(reporting.line(memberPath, zipErrorText(kZipNoFiles)));
    return written;
}

void extractZipFolder(MessageList& messages, const std::filesystem::path& archive,
                      const std::filesystem::path& destination, std::string_view folderPath)
{
    const Reporting reporting{ArchiveFamily::Zip};
    auto entries = ArchiveEntries::open(archive, ArchiveFamily::Zip);
    auto output = OutputFolder::open(destination);
    if (!entries || !output) {
        // One line covers either failure: not found when the archive did not open, disk full when
        // only the destination did.
        messages.push_back(reporting.line(folderPath, zipErrorText(entries ? kZipDiskFull : kZipNotFound)));
        return;
    }
    extractFolder(messages, *entries, *output, normalizedMemberPath(folderPath), reporting);
}

namespace {

// RAR and the extra kinds alike, through libarchive: one member, or a folder below
// destination / its own name.
std::optional<std::filesystem::path> extractLibarchiveItems(ArchiveFamily family, MessageList& messages,
                                                            const std::filesystem::path& archive,
                                                            const std::filesystem::path& destination, bool folderMode,
                                                            std::string_view memberPath)
{
    const Reporting reporting{family};
    auto entries = ArchiveEntries::open(archive, family);
    if (!entries)
        return std::nullopt; // an archive the library cannot open is passed over silently
    if (!folderMode) {
        bool reached = false;
        // A missing member adds no message here, unlike ZIP.
        return extractSingle(messages, *entries, destination, memberPath, reporting, reached);
    }
    std::string folder = normalizedMemberPath(memberPath);
    // Trailing separators are trimmed, so for "a\b\" folderName is "b" (converted to a file system
    // name) and belowFolder compares against "a\b".
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    const size_t lastSeparator = folder.rfind('\\');
    const std::string folderName =
        text::toFileSystemName(lastSeparator == std::string::npos ? std::string_view(folder)
                                                                  : std::string_view(folder).substr(lastSeparator + 1));
    auto root = OutputFolder::open(destination);
    auto output =
        root ? root->subfolder(folder.empty() ? std::vector<std::string>{} : std::vector<std::string>{folderName})
             : std::nullopt;
    if (!output) {
        messages.push_back(reporting.line(folder, reporting.create()));
        return std::nullopt;
    }
    extractFolder(messages, *entries, *output, folder, reporting);
    // Folder mode returns no path even when members were written.
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> extractRarItems(MessageList& messages, const std::filesystem::path& archive,
                                                     const std::filesystem::path& destination, bool folderMode,
                                                     std::string_view memberPath)
{
    return extractLibarchiveItems(ArchiveFamily::Rar, messages, archive, destination, folderMode, memberPath);
}

std::optional<std::filesystem::path> extractExtraItems(MessageList& messages, const std::filesystem::path& archive,
                                                       const std::filesystem::path& destination, bool folderMode,
                                                       std::string_view memberPath)
{
    return extractLibarchiveItems(ArchiveFamily::Extra, messages, archive, destination, folderMode, memberPath);
}

void extractMemberHeads(ArchiveFamily family, const std::filesystem::path& archive,
                        const std::vector<std::string>& memberPaths, const std::filesystem::path& folder,
                        std::int64_t maxBytes, const MemberHeadReader& read, const posix::FileOpener& opener)
{
    // Uses the caller's opener. If the archive or the folder fails to open, the call ends without
    // a message, and so do the failures below.
    auto entries = ArchiveEntries::open(archive, family, opener);
    auto output = entries ? OutputFolder::open(folder) : std::nullopt;
    if (!output)
        return;
    // Maps each normalized path to every index asking for it, so a path listed twice is served by
    // a single extraction.
    std::unordered_map<std::string, std::vector<size_t>> wanted;
    for (size_t i = 0; i < memberPaths.size(); ++i)
        wanted[normalizedMemberPath(memberPaths[i])].push_back(i);
    ArchiveEntry entry;
    // Stops once every wanted path is served, without walking the rest of the archive.
    while (!wanted.empty() && entries->next(entry)) {
        if (entry.type != ArchiveEntry::Type::File || entry.encrypted)
            continue;
        auto it = wanted.find(entry.cataloguePath);
        if (it == wanted.end())
            continue;
        // The first member of a name answers for all the lines that show it.
        const std::vector<size_t> indexes = std::move(it->second);
        wanted.erase(it);
        const std::string& name = entry.components.back();
        // A description keeps no more than its limit: the rest is never written, and
        // never more than the disk can take.
        const std::int64_t budget = std::min(maxBytes, output->freeBytes());
        if (!isPlainName(name) || budget <= 0)
            continue;
        auto result = output->writeFile(name, [&](int fd) {
            DataCopy copied = entries->copyData(fd, budget);
            // A member longer than the budget still counts: Truncated means the head was written
            // in full.
            return copied == DataCopy::Complete || copied == DataCopy::Truncated;
        });
        // When the write fails, the member's indexes are never handed to the reader.
        if (result != OutputFolder::WriteResult::Written)
            continue;
        const std::filesystem::path file = output->path() / name;
        bool goOn = true;
        for (size_t index : indexes)
            goOn = goOn && read(index, file);
        // Removed before the next member, so the folder holds at most one head at a time.
        output->remove(name);
        if (!goOn)
            return;
    }
}

} // namespace verolith::archive
