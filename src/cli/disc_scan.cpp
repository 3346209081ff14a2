#include "cli/disc_scan.h"

#include "store/disk_id.h"
#include "text/catalogue_name.h"

#include <cstring>
#include <iostream>

namespace verolith::cli {

std::optional<platform::DiscInfo> discToScan(platform::Drives& drives, const std::string& drive)
{
    platform::DiscQuery query = platform::discToScan(drives, drive);
    if (!query.disc)
        std::cerr << platform::describeDiscError(query.error) << '\n';
    return query.disc;
}

scan::VolumeInfo scanVolume(const platform::DiscInfo& disc)
{
    return {disc.volume.label, disc.volume.serial, disc.sizes.totalBytes};
}

store::DiskProperties discProperties(const std::filesystem::path& dataFolder, const store::DiskList& list,
                                     const platform::DiscInfo& disc, const DiscScanOptions& options)
{
    const store::TCDInfo* existing = store::findDiskById(list, store::diskIdFromSerial(disc.volume.serial));
    store::TCDInfo disk = existing ? *existing : store::TCDInfo{};
    disk.DiskId = store::diskIdFromSerial(disc.volume.serial);
    disk.DiskSize = disc.sizes.totalBytes;
    disk.DiscTypeIndex = 0; // a scan makes it a CD-ROM unless the disk's information says otherwise
    static_cast<void>(store::loadCDInfo(dataFolder, disk)); // the properties only, not the description
    store::DiskProperties properties = store::offeredProperties(disk);
    auto stored = [](const std::optional<std::string>& option, std::string& box) {
        if (option)
            box = text::toCatalogueText(QString::fromStdString(*option));
    };
    stored(options.producer, properties.producer);
    stored(options.colour, properties.colour);
    stored(options.capacity, properties.capacityClass);
    stored(options.discType, properties.discType);
    return properties;
}

scan::VolumeReader driveVolumeReader(platform::Drives& drives, const platform::Drive& drive)
{
    return [&drives, drive](const std::filesystem::path&) -> std::optional<scan::VolumeInfo> {
        platform::DiscQuery query = platform::queryDisc(drives, drive);
        if (!query.disc)
            return std::nullopt;
        return scanVolume(*query.disc);
    };
}

void ejectAfterScan(platform::Drives& drives, const platform::Drive& drive, const DiscScanOptions& options,
                    const store::Settings& settings)
{
    if (!options.eject.value_or(settings[store::kEjectAfterScan] > 0))
        return;
    if (int error = drives.openTray(drive))
        std::cerr << "Не удалось открыть лоток " << drive.device.native() << ": " << std::strerror(error) << '\n';
}

} // namespace verolith::cli
