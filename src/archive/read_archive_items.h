#pragma once
// The dispatch to the format readers, with the detection of self-extracting archives.

#include "archive/arc_info_item.h"
#include "archive/header_sample.h"

#include <filesystem>

namespace verolith::archive {

// Empties the members, then runs the reader of the kind; for kind 0 (".exe") the
// readers of kinds 1, 2, 3, 4 in this order, the first whose detection succeeds,
// setting the kind to it. Whatever members the reader appended before stopping stay.
void readArchiveItems(const std::filesystem::path& file, ArchiveMembers& members, int& kind, const THeaderData& sample,
                      const posix::FileOpener& opener = {});

// The kind whose detection succeeds on the sample: the kind itself for kinds 1 to 4
// (or -1), the first of 1, 2, 3, 4 for kind 0.
int detectArchiveKind(int kind, const THeaderData& sample);

} // namespace verolith::archive
