// ISO 9660: the volume descriptor set from sector 16 up to its terminator. Windows
// mounts the Joliet supplementary descriptor when there is one, else the primary; the
// serial is the lane sum of the mounted descriptor.

#include "platform/volume_formats.h"

#include <cstring>

namespace verolith::platform {
namespace {

constexpr std::int64_t kFirstDescriptor = 16;
// A real set holds a handful; damaged media must not make us read on and on.
constexpr std::size_t kMaxDescriptors = 32;
constexpr std::uint8_t kPrimary = 1;
constexpr std::uint8_t kSupplementary = 2;
constexpr std::uint8_t kTerminator = 255;
constexpr std::size_t kVolumeIdOffset = 40;
constexpr std::size_t kVolumeIdLength = 32;
constexpr std::size_t kEscapeOffset = 88;

bool isIsoDescriptor(const Sector& s) { return std::memcmp(s.data() + 1, "CD001", 5) == 0; }

// "%/@", "%/C" and "%/E" mark the UCS-2 levels 1 to 3 of Joliet.
bool isJolietDescriptor(const Sector& s)
{
    const std::uint8_t* e = s.data() + kEscapeOffset;
    return s[0] == kSupplementary && e[0] == '%' && e[1] == '/' && (e[2] == '@' || e[2] == 'C' || e[2] == 'E');
}

} // namespace

IsoDescriptors isoDescriptors(const VolumeArea& area)
{
    IsoDescriptors set;
    for (const Sector& s : area.sectors) {
        if (!isIsoDescriptor(s))
            break;
        if (s[0] == kTerminator) {
            set.complete = true;
            break;
        }
        if (s[0] == kPrimary && !set.primary)
            set.primary = s;
        else if (isJolietDescriptor(s) && !set.joliet)
            set.joliet = s;
    }
    return set;
}

VolumeArea readVolumeArea(const MediumBlocks& medium)
{
    VolumeArea area;
    bool isoEnded = false;
    Sector s;
    while (area.sectors.size() < kMaxDescriptors
           && medium.readSector(kFirstDescriptor + std::ssize(area.sectors), s).succeeded(area.readError)) {
        area.sectors.push_back(s);
        isoEnded = isoEnded || !isIsoDescriptor(s) || s[0] == kTerminator;
        if (isoEnded && udfExtendedArea(area.sectors))
            break;
    }
    return area;
}

std::optional<MediumVolume> isoVolume(const IsoDescriptors& set)
{
    // A set cut short might have held the Joliet descriptor: the primary alone would
    // give another serial than Windows does.
    if (!set.joliet && !set.complete)
        return std::nullopt;
    const std::optional<Sector>& chosen = set.joliet ? set.joliet : set.primary;
    if (!chosen)
        return std::nullopt;
    MediumVolume volume;
    volume.kind = FileSystemKind::Iso9660;
    volume.serial = laneSumSerial(*chosen, LaneOrder::FirstHigh);
    const std::uint8_t* id = chosen->data() + kVolumeIdOffset;
    volume.label = set.joliet ? labelFromUcs2BigEndian(id, kVolumeIdLength / 2) : labelFromCp1251(id, kVolumeIdLength);
    return volume;
}

} // namespace verolith::platform
