#pragma once
// The three volume formats a medium is read as, each from the medium's sectors.
// Nothing when the medium is not of that format (or too damaged to say).

#include "platform/medium_blocks.h"
#include "platform/medium_volume.h"

#include <optional>
#include <string>

namespace verolith::platform {

[[nodiscard]] std::optional<MediumVolume> readUdfVolume(const MediumBlocks& medium);
std::optional<MediumVolume> readIsoVolume(const MediumBlocks& medium);
[[nodiscard]] std::optional<MediumVolume> readFatVolume(const MediumBlocks& medium);

// A UDF descriptor tag (16 bytes) with this identifier whose checksum holds and which
// says it lies at `location` (a sector, or a block within its partition; any, when
// negative).
[[nodiscard]] bool hasUdfTag(const std::uint8_t* descriptor, std::uint16_t id, std::int64_t location);

// The label text of a UDF dstring field of `length` bytes.
std::string dstringLabel(const std::uint8_t* field, std::size_t length);

// ISO 9660 volume descriptors: any ("CD001"), and the Joliet supplementary one.
[[nodiscard]] bool isIsoDescriptor(const Sector& s);
[[nodiscard]] bool isJolietDescriptor(const Sector& s);

} // namespace verolith::platform
