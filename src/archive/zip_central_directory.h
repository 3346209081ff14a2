#pragma once
// What the ZIP central directory alone holds for each member, by the file offset of
// the member's local header: the host that made it and its attributes, and the sizes
// and checksum where the local header carries none (data descriptors) or ZIP64
// placeholders.

#include "archive/archive_file.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace verolith::archive {

struct ZipCentralEntry {
    std::int64_t packed = 0;
    std::int64_t unpacked = 0;
    std::uint32_t crc = 0;
    std::uint8_t hostOs = 0; // high byte of "version made by": 0 DOS, 3 Unix, 11 NTFS
    std::uint32_t externalAttributes = 0;
};

using ZipCentralDirectory = std::unordered_map<std::int64_t, ZipCentralEntry>;

// Nothing when no end record is found or the directory does not lie inside the file.
// Offsets are corrected for a stub before the archive whose offsets were not adjusted.
[[nodiscard]] std::optional<ZipCentralDirectory> readZipCentralDirectory(ArchiveFile& file);

// The ZIP64 extended information field (id 1) of an extra field: the 8-byte values
// present for each of the given 32-bit fields that holds 0xFFFFFFFF, in order.
struct Zip64Fields {
    std::optional<std::uint64_t> unpacked, packed, localOffset;
};
Zip64Fields readZip64Extra(std::string_view extra, std::uint32_t unpacked, std::uint32_t packed,
                           std::uint32_t localOffset);
[[nodiscard]] bool hasZip64Extra(std::string_view extra);
// The data of the extra field record with the id; nothing when there is none.
[[nodiscard]] std::optional<std::string_view> zipExtraRecord(std::string_view extra, std::uint16_t id);

} // namespace verolith::archive
