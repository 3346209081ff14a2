#pragma once
// An archive file of the walk as a folder of the listing.

#include "archive/archive_tree.h"

#include "posix/read_only_file.h"

#include <filesystem>

namespace verolith::archive {

// Reads the header sample and the members; when there are members, builds the tree
// and returns true. False when the file cannot be read or holds no member: the walk
// then writes it as a plain file. For kind 0 the kind is set to the kind found.
[[nodiscard]] bool listArchive(const std::filesystem::path& file, int& kind, const ArchiveFileFacts& facts,
                               ArchiveTree& tree, const posix::FileOpener& opener = {});

} // namespace verolith::archive
