/*
 * Builds the ArchiveSeam through which the scan walk reaches the archive readers. The kind tests
 * are passed through as they are. Listing and member extraction are wrapped so each call carries
 * the given FileOpener, letting the same readers work on files of the file system or of a disc
 * image. Listing turns the reader's ArchiveTree into ArchiveListingEntry lines appended to the
 * walk's waiting listing and adds to its member count. Extraction maps the archive kind to one of
 * three families before extracting member heads.
 */
#include "scan/archive_readers.h"

#include "archive/archive_kind.h"
#include "archive/extra_archive_kinds.h"
#include "archive/list_archive.h"
#include "archive/member_extraction.h"

#include <optional>

namespace verolith::scan {
namespace {

ArchiveListingEntry::Type listingType(archive::ArchiveTreeLine::Type type)
{
    // Any type not named falls out of the switch and becomes File, the same as a member.
    switch (type) {
    case archive::ArchiveTreeLine::Type::ArchiveFolder: return ArchiveListingEntry::Type::ArchiveFolder;
    case archive::ArchiveTreeLine::Type::Folder: return ArchiveListingEntry::Type::Folder;
    case archive::ArchiveTreeLine::Type::File: break;
    }
    return ArchiveListingEntry::Type::File;
}

bool listIntoWalk(const std::filesystem::path& file, int& kind, WalkContext& context, const posix::FileOpener& opener)
{
    // Only regular files are listed, and only when the walk supplies a listing to fill; a false
    // return leaves the listing and member count untouched.
    if (context.kind != EntryKind::Regular || !context.archiveListing)
        return false;
    archive::ArchiveTree tree;
    // The reader is given the catalogue name, size, folder date and level the walk already holds
    // for this file.
    const archive::ArchiveFileFacts facts{context.storedName, context.size, context.folderDate, context.folderLevel};
    // kind goes in by reference, so the reader can update it before the caller sees it.
    if (!archive::listArchive(file, kind, facts, tree, opener))
        return false;
    for (archive::ArchiveTreeLine& line : tree.lines) {
        ArchiveListingEntry entry;
        entry.type = listingType(line.type);
        // Only the archive's own line carries a kind, the one the tree records; every other line
        // keeps -1.
        entry.archiveKind = line.type == archive::ArchiveTreeLine::Type::ArchiveFolder ? tree.kind : -1;
        entry.level = line.level;
        // Names are moved out of the tree, which is not used again after this loop.
        entry.name = std::move(line.name);
        entry.size = line.size;
        entry.date = line.date;
        // Lines are appended after any already waiting from other archives of the same folder.
        context.archiveListing->push_back(std::move(entry));
    }
    // The member count is optional; without it the members are listed but not counted.
    if (context.memberCount)
        *context.memberCount += tree.memberCount;
    return true;
}

void extractForDescriptions(const std::filesystem::path& archive, int kind, const std::vector<std::string>& memberPaths,
                            const std::filesystem::path& targetFolder, std::int64_t maxBytes,
                            const ArchiveSeam::MemberReader& read, const posix::FileOpener& opener)
{
    std::optional<archive::ArchiveFamily> family;
    // A kind outside ZIP, RAR and the extra kinds extracts nothing and reports no error.
    if (kind == archive::kZipArchive)
        family = archive::ArchiveFamily::Zip;
    else if (kind == archive::kRarArchive)
        family = archive::ArchiveFamily::Rar;
    else if (archive::isExtraArchiveKind(kind))
        family = archive::ArchiveFamily::Extra;
    if (family)
        archive::extractMemberHeads(*family, archive, memberPaths, targetFolder, maxBytes, read, opener);
}

} // namespace

ArchiveSeam archiveReadersSeam(const posix::FileOpener& opener)
{
    ArchiveSeam seam;
    seam.getArchiveKind = archive::getArchiveKind;
    // The opener is captured by value, so the seam keeps working after the caller's copy is gone.
    seam.listArchive = [opener](const std::filesystem::path& file, int& kind, WalkContext& context) {
        return listIntoWalk(file, kind, context, opener);
    };
    seam.getExtraArchiveKind = archive::getExtraArchiveKind;
    seam.ExtractMembers = [opener](const std::filesystem::path& archive, int kind,
                                   const std::vector<std::string>& memberPaths,
                                   const std::filesystem::path& targetFolder, std::int64_t maxBytes,
                                   const ArchiveSeam::MemberReader& read) {
        extractForDescriptions(archive, kind, memberPaths, targetFolder, maxBytes, read, opener);
    };
    return seam;
}

} // namespace verolith::scan
