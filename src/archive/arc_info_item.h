#pragma once
// One archive member as the format readers produce it. The catalogue uses only
// FileName, UnpSize and FileTime; the rest lives for one listing.

#include <cstdint>
#include <string>
#include <vector>

namespace verolith::archive {

struct TArcInfoItem {
    std::uint16_t HeadCRC = 0;
    std::uint8_t HeadType = 0;
    std::uint16_t Flags = 0;
    std::uint16_t HeadSize = 0;
    // Sizes are 64-bit so that members of 4 GiB and more (ZIP64, RAR large files)
    // keep their true size in the listing.
    std::int64_t PackSize = 0;
    std::int64_t UnpSize = 0;
    std::uint8_t HostOS = 0;
    std::int32_t FileCRC = 0;
    double FileTime = 0;
    std::uint8_t UnpVer = 0;
    std::uint8_t Method = 0;
    // Path inside the archive as stored catalogue text (Windows-1251, each component
    // through the catalogue name escape), "\" or "/" between components as stored.
    std::string FileName;
    std::uint16_t NameSize = 0;
    std::uint32_t FileAttr = 0;
    // ZIP: where the member's data starts in the file, so that it can be extracted
    // without walking the archive again.
    std::int64_t DataOffset = 0;
};

// In archive order.
using ArchiveMembers = std::vector<TArcInfoItem>;

} // namespace verolith::archive
