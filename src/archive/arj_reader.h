#pragma once
// ARJ listing: detection of the main header in the header sample, then the walk of
// the local file headers.

#include "archive/arc_info_item.h"
#include "archive/archive_file.h"
#include "archive/header_sample.h"

#include <cstdint>
#include <optional>

namespace verolith::archive {

[[nodiscard]] std::optional<std::int64_t> isArjArchive(const THeaderData& sample);

// Appends the members; the walk ends at the end-of-archive header or at damage.
[[nodiscard]] bool readArjItems(ArchiveFile& file, std::int64_t start, ArchiveMembers& members);

} // namespace verolith::archive
