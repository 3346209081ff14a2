#include "archive/list_archive.h"

#include "archive/header_sample.h"
#include "archive/read_archive_items.h"

namespace verolith::archive {

bool listArchive(const std::filesystem::path& file, int& kind, const ArchiveFileFacts& facts, ArchiveTree& tree,
                 const posix::FileOpener& opener)
{
    auto sample = readArchiveHeader(file, opener);
    if (!sample)
        return false;
    ArchiveMembers members;
    int found = kind;
    readArchiveItems(file, members, found, *sample, opener);
    if (members.empty())
        return false;
    kind = found;
    tree = addArchiveTree(members, found, facts);
    return true;
}

} // namespace verolith::archive
