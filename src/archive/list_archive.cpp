#include "archive/list_archive.h"

#include "archive/header_sample.h"
#include "archive/read_archive_items.h"

namespace verolith::archive {

bool ListArchive(const std::filesystem::path& file, int& kind, const ArchiveFileFacts& facts, ArchiveTree& tree)
{
    auto sample = ReadArchiveHeader(file);
    if (!sample)
        return false;
    ArchiveMembers members;
    int found = kind;
    ReadArchiveItems(file, members, found, *sample);
    if (members.empty())
        return false;
    kind = found;
    tree = AddArchiveTree(members, found, facts);
    return true;
}

} // namespace verolith::archive
