// FAT12/16/32 media: label and serial from the boot sector's extended parameter block,
// which Windows reports as the volume's serial number.

#include "platform/volume_formats.h"

#include <cstring>

namespace verolith::platform {
namespace {

constexpr std::size_t kBootSectorSize = 512;
constexpr std::uint32_t kMaxFat1216Clusters = 65525;

struct ParameterBlock {
    std::size_t signature; // 0x28 or 0x29 when the block holds serial and label
    std::size_t serial;
    std::size_t label;
    std::size_t type; // "FAT" starts the file-system type field
};
constexpr ParameterBlock kFat1216{0x26, 0x27, 0x2B, 0x36};
constexpr ParameterBlock kFat32{0x42, 0x43, 0x47, 0x52};

bool holds(const std::uint8_t* boot, const ParameterBlock& block)
{
    return (boot[block.signature] == 0x28 || boot[block.signature] == 0x29)
           && std::memcmp(boot + block.type, "FAT", 3) == 0;
}

// FAT12/16 and FAT32 are told apart by their cluster count; a boot sector whose
// geometry makes no sense is not taken for FAT at all.
std::optional<std::uint32_t> clusterCount(const std::uint8_t* boot)
{
    const std::uint32_t bytesPerSector = le16(boot + 0x0B);
    const std::uint32_t sectorsPerCluster = boot[0x0D];
    const std::uint32_t reserved = le16(boot + 0x0E);
    const std::uint32_t fats = boot[0x10];
    const std::uint32_t rootEntries = le16(boot + 0x11);
    std::uint32_t total = le16(boot + 0x13);
    if (total == 0)
        total = le32(boot + 0x20);
    std::uint32_t perFat = le16(boot + 0x16);
    if (perFat == 0)
        perFat = le32(boot + 0x24);
    if (bytesPerSector < 512 || bytesPerSector % 512 != 0 || sectorsPerCluster == 0 || fats == 0 || fats > 15
        || reserved >= total)
        return std::nullopt;
    const std::uint64_t overhead = reserved + std::uint64_t{fats} * perFat
                                   + (std::uint64_t{rootEntries} * 32 + bytesPerSector - 1) / bytesPerSector;
    if (overhead >= total)
        return std::nullopt;
    return static_cast<std::uint32_t>((total - overhead) / sectorsPerCluster);
}

} // namespace

std::optional<MediumVolume> readFatVolume(const MediumBlocks& medium, int& readError)
{
    std::uint8_t boot[kBootSectorSize];
    if (!medium.readAt(0, boot, sizeof boot).succeeded(readError))
        return std::nullopt;
    auto clusters = clusterCount(boot);
    if (!clusters)
        return std::nullopt;
    const ParameterBlock* block = nullptr;
    if (holds(boot, kFat32))
        block = &kFat32;
    else if (*clusters < kMaxFat1216Clusters && holds(boot, kFat1216))
        block = &kFat1216;
    if (!block)
        return std::nullopt;
    MediumVolume volume;
    volume.kind = FileSystemKind::Fat;
    volume.serial = le32(boot + block->serial);
    volume.label = labelFromCp1251(boot + block->label, 11);
    // What formatting tools write when no label was given; Windows shows none.
    if (volume.label == "NO NAME")
        volume.label.clear();
    return volume;
}

} // namespace verolith::platform
