#pragma once
// The members of the archives libarchive reads for the walk (7-Zip, tar, ISO 9660),
// as the member records of the other readers: names as catalogue text, sizes, times.

#include "archive/arc_info_item.h"
#include "posix/read_only_file.h"

#include <filesystem>

namespace verolith::archive {

// Appends the members in archive order; a damaged archive keeps those read before
// the damage. Nothing is read of the members' data beyond what the format needs.
void readLibarchiveItems(const std::filesystem::path& file, ArchiveMembers& members,
                         const posix::FileOpener& opener = {});

} // namespace verolith::archive
