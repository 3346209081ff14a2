/*
 * Bridges a DiscInfo to the scan and store types: scanVolume copies label, serial and total size,
 * the reader repeats queryDisc on each call, and the properties start from the catalogue entry
 * with the same disk id.
 */
#include "platform/disc_scan_source.h"

#include "store/disk_id.h"

namespace verolith::platform {

scan::VolumeInfo scanVolume(const DiscInfo& disc)
{
    return {disc.volume.label, disc.volume.serial, disc.sizes.totalBytes};
}

scan::VolumeReader driveVolumeReader(Drives& drives, const Drive& drive)
{
    // Drives are captured by reference, the drive by copy; the path argument is unused, and a disc
    // that reads, mounted or not, yields a volume.
    return [&drives, drive](const std::filesystem::path&) -> std::optional<scan::VolumeInfo> {
        DiscQuery query = queryDisc(drives, drive);
        if (!query.disc)
            return std::nullopt;
        return scanVolume(*query.disc);
    };
}

store::DiskProperties scannedDiscProperties(const std::filesystem::path& dataFolder, const store::DiskList& list,
                                            const DiscInfo& disc)
{
    const store::TCDInfo* existing = store::findDiskById(list, store::diskIdFromSerial(disc.volume.serial));
    store::TCDInfo disk = existing ? *existing : store::TCDInfo{};
    disk.DiskId = store::diskIdFromSerial(disc.volume.serial);
    disk.DiskSize = disc.sizes.totalBytes;
    disk.DiscTypeIndex = 0; // a scan makes it a CD-ROM unless the disk's information says otherwise
    // The load's result is ignored; the properties are offered either way.
    static_cast<void>(store::loadCDInfo(dataFolder, disk)); // the properties only, not the description
    return store::offeredProperties(disk);
}

} // namespace verolith::platform
