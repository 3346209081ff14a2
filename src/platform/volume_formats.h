#pragma once
// The three volume formats a medium is read as, each from the medium's sectors.
// Nothing when the medium is not of that format (or too damaged to say). The two disc
// formats share what is read of the sectors from 16 on.

#include "platform/medium_blocks.h"
#include "platform/medium_volume.h"

#include <optional>
#include <string>
#include <vector>

namespace verolith::platform {

// The volume recognition area, read once for both formats: from sector 16 on lie the
// ISO 9660 descriptor set and UDF's extended area, one after the other. Read up to
// where both have ended (32 sectors at most) or a sector cannot be read.
struct VolumeArea {
    std::vector<Sector> sectors; // sector 16 first
    int readError = 0;           // errno of a failed read that ended it
};
VolumeArea readVolumeArea(const MediumBlocks& medium);
// Whether the area holds UDF's extended area (BEA01, then NSR02 or NSR03, within 16
// sectors); nothing while the sectors given do not tell yet.
std::optional<bool> udfExtendedArea(const std::vector<Sector>& fromSector16);

// The ISO 9660 volume descriptor set up to its terminator: its first primary and first
// Joliet descriptor, for the volume and for a reader of its tree.
struct IsoDescriptors {
    std::optional<Sector> primary;
    std::optional<Sector> joliet;
    bool complete = false; // the terminator was reached
};
IsoDescriptors isoDescriptors(const VolumeArea& area);
std::optional<MediumVolume> isoVolume(const IsoDescriptors& set);

// The UDF volume descriptor sequence the anchor points at, for the volume and for a
// reader of its tree. Nothing when the area holds no UDF extended area, or there is no
// anchor.
struct UdfSequence {
    struct Partition {
        std::uint16_t number = 0;
        std::int64_t start = 0; // in sectors
        std::int64_t length = 0;
    };
    std::string label;                   // of the first primary volume descriptor
    std::optional<Sector> logicalVolume; // the first logical volume descriptor
    std::vector<Partition> partitions;   // in the sequence's order
};
// A read of these that fails with an errno leaves it in `readError`: finding nothing
// then means a failing medium, not one of an unknown format.
std::optional<UdfSequence> readUdfSequence(const MediumBlocks& medium, const VolumeArea& area, int& readError);
std::optional<MediumVolume> udfVolume(const MediumBlocks& medium, const UdfSequence& sequence, int& readError);
[[nodiscard]] std::optional<MediumVolume> readFatVolume(const MediumBlocks& medium, int& readError);

// A UDF descriptor tag (16 bytes) with this identifier whose checksum holds and which
// says it lies at `location` (a sector, or a block within its partition; any, when
// negative).
[[nodiscard]] bool hasUdfTag(const std::uint8_t* descriptor, std::uint16_t id, std::int64_t location);

} // namespace verolith::platform
