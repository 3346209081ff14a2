#pragma once
// RAR listing: detection of the marker in the header sample, then the block walk.
// Archives of the 1.5-4.x block format and of the RAR 5 format are listed; the
// old 1.x format is recognised but yields no members.

#include "archive/arc_info_item.h"
#include "archive/archive_file.h"
#include "archive/header_sample.h"

#include <cstdint>
#include <optional>

namespace verolith::archive {

enum class RarFormat { Old, Blocks, Rar5 };

struct RarStart {
    std::int64_t offset = 0;
    RarFormat format = RarFormat::Blocks;
};

// The first offset holding a RAR marker.
[[nodiscard]] std::optional<RarStart> isRarArchive(const THeaderData& sample);

// Appends the members. False when the walk stopped at damage; the members read
// before it stay.
[[nodiscard]] bool readRarItems(ArchiveFile& file, const RarStart& start, ArchiveMembers& members);

// The RAR 5 walk, from the block after the 8-byte marker at the offset.
[[nodiscard]] bool readRar5Items(ArchiveFile& file, std::int64_t markerOffset, ArchiveMembers& members);

} // namespace verolith::archive
