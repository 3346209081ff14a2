/*
 * Supports the disc scan in three steps: it finds the named drive's disc, works out the properties
 * to store with it, and opens the tray afterwards. discProperties starts from what the platform
 * derives for the disc against the current disk list, then overrides each property that was given
 * as an option. imageProperties fills a DiscInfo from an image's volume, so a disc image takes the
 * same path as a disc. Failures are printed on standard error rather than returned.
 */
#include "cli/disc_scan.h"

#include "text/catalogue_name.h"

#include <cstring>
#include <iostream>

namespace verolith::cli {

std::optional<platform::DiscInfo> discToScan(platform::Drives& drives, const std::string& drive)
{
    platform::DiscQuery query = platform::discToScan(drives, drive);
    // Only the failing case prints; the wording comes from the platform's error description.
    if (!query.disc)
        std::cerr << platform::describeDiscError(query.error) << '\n';
    return query.disc;
}

store::DiskProperties discProperties(const std::filesystem::path& dataFolder, const store::DiskList& list,
                                     const platform::DiscInfo& disc, const DiscScanOptions& options)
{
    store::DiskProperties properties = platform::scannedDiscProperties(dataFolder, list, disc);
    // An option that was not given leaves the platform's value in place; an option that was given
    // replaces it, converted to stored catalogue text, even when it is empty.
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

store::DiskProperties imageProperties(const std::filesystem::path& dataFolder, const store::DiskList& list,
                                      const scan::ScanRequest& request, const DiscScanOptions& options)
{
    // Only the label, serial and total size are copied from the request; every other DiscInfo
    // field keeps its default value.
    platform::DiscInfo disc;
    disc.volume.label = request.volume.label;
    disc.volume.serial = request.volume.serial;
    disc.sizes.totalBytes = request.volume.totalSize;
    return discProperties(dataFolder, list, disc, options);
}

void ejectAfterScan(platform::Drives& drives, const platform::Drive& drive, const DiscScanOptions& options,
                    const store::Settings& settings)
{
    // An explicit eject value wins whether it is true or false; without one, the tray opens only
    // when the EjectAfterScan setting is above zero.
    if (!options.eject.value_or(settings[store::kEjectAfterScan] > 0))
        return;
    // openTray gives zero on success, and otherwise an error number that strerror turns into text.
    if (int error = drives.openTray(drive))
        std::cerr << "Не удалось открыть лоток " << drive.device.native() << ": " << std::strerror(error) << '\n';
}

} // namespace verolith::cli
