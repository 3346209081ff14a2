#pragma once
// ZIP listing: detection over the header sample, then the walk of the local headers.

#include "archive/arc_info_item.h"
#include "archive/archive_file.h"
#include "archive/header_sample.h"

#include <cstdint>
#include <optional>

namespace verolith::archive {

// Where the archive starts: the first offset holding an end record, or a local
// header with a compression method below 15. Nothing when there is none.
[[nodiscard]] std::optional<std::int64_t> isZipArchive(const THeaderData& sample);

// Appends the members, walking the local headers from the start. False when the
// walk stopped at damage; the members read before it stay.
[[nodiscard]] bool readZipItems(ArchiveFile& file, std::int64_t start, ArchiveMembers& members);

} // namespace verolith::archive
