/*
 * Binds the archive readers to the walk's seam. Listing runs the reader for the file's kind and
 * turns each tree line into a walk listing entry, then adds the tree's member count. Extraction
 * passes ZIP and RAR member paths to the head extractor. A file is listed only when it is regular
 * and the walk supplies a listing to fill.
 */
#include "archive/archive_readers_seam.h"

#include "archive/archive_kind.h"
#include "archive/list_archive.h"
#include "archive/member_extraction.h"

namespace verolith::archive {
namespace {

// A line type not named in the switch falls through to File.
scan::ArchiveListingEntry::Type listingType(ArchiveTreeLine::Type type)
{
    switch (type) {
    case ArchiveTreeLine::Type::ArchiveFolder: return scan::ArchiveListingEntry::Type::ArchiveFolder;
    case ArchiveTreeLine::Type::Folder: return scan::ArchiveListingEntry::Type::Folder;
    case ArchiveTreeLine::Type::File: break;
    }
    return scan::ArchiveListingEntry::Type::File;
}

bool listIntoWalk(const std::filesystem::path& file, int& kind, scan::WalkContext& context)
{
    // With no listing to fill, nothing is read, and the walk keeps the file as a plain file line.
    if (context.kind != scan::EntryKind::Regular || !context.archiveListing)
        return false;
    ArchiveTree tree;
    const ArchiveFileFacts facts{context.storedName, context.size, context.folderDate, context.folderLevel};
    if (!ListArchive(file, kind, facts, tree))
        return false;
    for (ArchiveTreeLine& line : tree.lines) {
        scan::ArchiveListingEntry entry;
        entry.type = listingType(line.type);
        // Only the archive folder line carries the kind actually read, which for an SFX archive is
        // the inner kind. Every other line gets -1.
        entry.archiveKind = line.type == ArchiveTreeLine::Type::ArchiveFolder ? tree.kind : -1;
        entry.level = line.level;
        // The name is moved out rather than copied, because the tree is dropped when the call
        // returns.
        entry.name = std::move(line.name);
        entry.size = line.size;
        entry.date = line.date;
        context.archiveListing->push_back(std::move(entry));
    }
    if (context.memberCount)
        *context.memberCount += tree.memberCount;
    return true;
}

void extractForDescriptions(const std::filesystem::path& archive, int kind, const std::vector<std::string>& memberPaths,
                            const std::filesystem::path& targetFolder, std::int64_t maxBytes,
                            const ArchiveSeam::MemberReader& read)
{
    // Any other kind, SFX, CAB and ARJ included, extracts nothing.
    if (kind == kZipArchive)
        ExtractMemberHeads(ArchiveFamily::Zip, archive, memberPaths, targetFolder, maxBytes, read);
    else if (kind == kRarArchive)
        ExtractMemberHeads(ArchiveFamily::Rar, archive, memberPaths, targetFolder, maxBytes, read);
}

} // namespace

ArchiveSeam archiveReadersSeam()
{
    ArchiveSeam seam;
    seam.GetArchiveKind = GetArchiveKind;
    seam.ListArchive = listIntoWalk;
    seam.ExtractMembers = extractForDescriptions;
    return seam;
}

} // namespace verolith::archive
