// UDF (ECMA-167): recognised by its extended area (BEA01, NSR02/NSR03) after sector 16;
// the anchor points to the volume descriptor sequence, whose primary descriptor holds
// the label and whose logical volume and partition descriptors lead to the File Set
// Descriptor. Windows takes the serial from that descriptor's lane sum. Sectors are
// 2048 bytes, as on every optical medium.

#include "platform/volume_formats.h"

#include <cstring>
#include <vector>

namespace verolith::platform {
namespace {

constexpr std::size_t kMaxVolumeStructures = 16;
constexpr std::int64_t kMaxSequenceLength = 64;
constexpr std::int64_t kMaxFileSetSearch = 256;

enum Tag : std::uint16_t {
    kPrimaryVolume = 1,
    kAnchor = 2,
    kPartition = 5,
    kLogicalVolume = 6,
    kTerminating = 8,
    kFileSet = 256,
};

bool hasTag(const Sector& s, std::uint16_t id, std::int64_t sector) { return hasUdfTag(s.data(), id, sector); }

// The anchor is at sector 256, else at the last sector or 256 before it, else at 512.
std::optional<Sector> findAnchor(const MediumBlocks& medium, int& readError)
{
    const std::int64_t last = medium.sectorCount() - 1;
    Sector s;
    for (std::int64_t at : {std::int64_t{256}, last, last - 256, std::int64_t{512}})
        if (medium.readSector(at, s).succeeded(readError) && hasTag(s, kAnchor, at))
            return s;
    return std::nullopt;
}

// A dstring of `length` bytes: compression 8 (Unicode below 256) or 16 (UCS-2 big-endian),
// the used length in its last byte.
std::string dstringLabel(const std::uint8_t* field, std::size_t length)
{
    const std::size_t used = field[length - 1];
    if (used < 2 || used > length - 1)
        return {};
    if (field[0] == 16)
        return labelFromUcs2BigEndian(field + 1, (used - 1) / 2);
    if (field[0] != 8)
        return {};
    std::vector<std::uint8_t> ucs2;
    for (std::size_t i = 1; i < used; ++i) {
        ucs2.push_back(0);
        ucs2.push_back(field[i]);
    }
    return labelFromUcs2BigEndian(ucs2.data(), ucs2.size() / 2);
}

// Where the logical volume says, else the first one at the first partition's start;
// tags of a partition's descriptors carry the block number within the partition.
std::optional<Sector> findFileSet(const MediumBlocks& medium, const UdfSequence& sequence, int& readError)
{
    if (sequence.partitions.empty())
        return std::nullopt;
    const std::int64_t start = sequence.partitions.front().start;
    Sector s;
    if (sequence.logicalVolume) {
        const std::int64_t block = le32(sequence.logicalVolume->data() + 248 + 4); // long_ad: length, then block
        if (medium.readSector(start + block, s).succeeded(readError) && hasTag(s, kFileSet, block))
            return s;
    }
    const std::int64_t search = std::min(sequence.partitions.front().length, kMaxFileSetSearch);
    for (std::int64_t block = 0; block < search; ++block)
        if (medium.readSector(start + block, s).succeeded(readError) && hasTag(s, kFileSet, block))
            return s;
    return std::nullopt;
}

} // namespace

bool hasUdfTag(const std::uint8_t* descriptor, std::uint16_t id, std::int64_t location)
{
    if (le16(descriptor) != id)
        return false;
    std::uint8_t sum = 0;
    for (int i = 0; i < 16; ++i)
        if (i != 4)
            sum = static_cast<std::uint8_t>(sum + descriptor[i]);
    return sum == descriptor[4] && (location < 0 || le32(descriptor + 12) == static_cast<std::uint32_t>(location));
}

std::optional<bool> udfExtendedArea(const std::vector<Sector>& fromSector16)
{
    bool begun = false;
    for (std::size_t i = 0; i < kMaxVolumeStructures; ++i) {
        if (i == fromSector16.size())
            return std::nullopt;
        const char* id = reinterpret_cast<const char*>(fromSector16[i].data() + 1);
        if (std::memcmp(id, "BEA01", 5) == 0)
            begun = true;
        else if (begun && (std::memcmp(id, "NSR02", 5) == 0 || std::memcmp(id, "NSR03", 5) == 0))
            return true;
        else if (std::memcmp(id, "TEA01", 5) == 0)
            return false;
    }
    return false;
}

std::optional<UdfSequence> readUdfSequence(const MediumBlocks& medium, const VolumeArea& area, int& readError)
{
    // Sectors the area could not read end it: no extended area then.
    if (!udfExtendedArea(area.sectors).value_or(false))
        return std::nullopt;
    auto anchor = findAnchor(medium, readError);
    if (!anchor)
        return std::nullopt;
    UdfSequence found;
    bool labelled = false;
    const std::int64_t start = le32(anchor->data() + 20);
    const std::int64_t length = std::min<std::int64_t>(le32(anchor->data() + 16) / kSectorSize, kMaxSequenceLength);
    Sector s;
    for (std::int64_t at = start; at < start + length; ++at) {
        if (!medium.readSector(at, s).succeeded(readError) || hasTag(s, kTerminating, at))
            break;
        if (hasTag(s, kPrimaryVolume, at) && !labelled) {
            found.label = dstringLabel(s.data() + 24, 32);
            labelled = true;
        } else if (hasTag(s, kLogicalVolume, at) && !found.logicalVolume) {
            found.logicalVolume = s;
        } else if (hasTag(s, kPartition, at)) {
            found.partitions.push_back({le16(s.data() + 22), le32(s.data() + 188), le32(s.data() + 192)});
        }
    }
    return found;
}

std::optional<MediumVolume> udfVolume(const MediumBlocks& medium, const UdfSequence& sequence, int& readError)
{
    auto fileSet = findFileSet(medium, sequence, readError);
    if (!fileSet)
        return std::nullopt;
    MediumVolume volume;
    volume.kind = FileSystemKind::Udf;
    volume.serial = laneSumSerial(*fileSet, LaneOrder::FirstLow);
    volume.label = sequence.label;
    return volume;
}

} // namespace verolith::platform
