#pragma once
// The three volume formats a medium is read as, each from the medium's sectors.
// Nothing when the medium is not of that format (or too damaged to say).

#include "platform/medium_blocks.h"
#include "platform/medium_volume.h"

#include <optional>

namespace verolith::platform {

[[nodiscard]] std::optional<MediumVolume> readUdfVolume(const MediumBlocks& medium);
std::optional<MediumVolume> readIsoVolume(const MediumBlocks& medium);
[[nodiscard]] std::optional<MediumVolume> readFatVolume(const MediumBlocks& medium);

// ISO 9660 volume descriptors: any ("CD001"), and the Joliet supplementary one.
[[nodiscard]] bool isIsoDescriptor(const Sector& s);
[[nodiscard]] bool isJolietDescriptor(const Sector& s);

} // namespace verolith::platform
