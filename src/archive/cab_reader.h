#pragma once
// CAB listing: detection of the cabinet header in the header sample, then the walk
// of the cabinet's file table.

#include "archive/arc_info_item.h"
#include "archive/archive_file.h"
#include "archive/header_sample.h"

#include <cstdint>
#include <optional>

namespace verolith::archive {

struct CabStart {
    std::int64_t offset = 0;
    std::uint32_t firstFileOffset = 0; // from the cabinet's start
    std::uint16_t fileCount = 0;
    std::uint8_t minorVersion = 0;
};

[[nodiscard]] std::optional<CabStart> isCabArchive(const THeaderData& sample);

// Appends the members of the file table, at most as many as the header announces.
[[nodiscard]] bool readCabItems(ArchiveFile& file, const CabStart& start, ArchiveMembers& members);

} // namespace verolith::archive
