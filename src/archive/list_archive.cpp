/*
 * Chooses the member reader by kind. Extra kinds go through libarchive without a header sample.
 * Other kinds read the sample first, and their reader may report the kind it found. The caller's
 * kind changes only when members were found.
 */
#include "archive/list_archive.h"

#include "archive/extra_archive_kinds.h"
#include "archive/header_sample.h"
#include "archive/libarchive_items.h"
#include "archive/read_archive_items.h"

namespace verolith::archive {

bool listArchive(const std::filesystem::path& file, int& kind, const ArchiveFileFacts& facts, ArchiveTree& tree,
                 const posix::FileOpener& opener)
{
    ArchiveMembers members;
    int found = kind;
    if (isExtraArchiveKind(kind)) {
        readLibarchiveItems(file, members, opener);
    } else {
        auto sample = readArchiveHeader(file, opener);
        if (!sample)
            return false;
        readArchiveItems(file, members, found, *sample, opener);
    }
    if (members.empty())
        return false;
    kind = found;
    tree = addArchiveTree(members, found, facts);
    return true;
}

} // namespace verolith::archive
