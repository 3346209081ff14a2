// verolith-cli verify: a medium compared with its catalogue.

#include "checks/medium_check.h"
#include "cli/commands.h"
#include "cli/disk_argument.h"
#include "cli/verify_report.h"
#include "image/image_check.h"
#include "image/remembered_image.h"
#include "platform/disc_query.h"
#include "platform/linux_drives.h"
#include "store/disk_id.h"
#include "store/entry_location.h"

#include <iostream>
#include <memory>

namespace verolith::cli {

namespace {

// `disk` is an id or a name. `mount`, when given, overrides every automatic way of finding the
// medium. `readAll` asks for every file to be read whole.
struct VerifyOptions {
    std::string disk;
    std::optional<std::string> mount;
    bool readAll = false;
};

// Where the disk's medium is now: the given mount point or image, a folder disk's path,
// the mount point of the drive holding the disc, or the image the disc was scanned from
// while it still holds that disc.
std::optional<std::filesystem::path> mediumBase(const store::TCDInfo& disk, const std::filesystem::path& diskFolder,
                                                const VerifyOptions& o)
{
    // An explicit --mount wins for every kind of disk, folder disks included.
    if (o.mount)
        return std::filesystem::path(*o.mount);
    if (disk.Kind != store::kDiscKind)
        return store::folderDiskBase(disk);
    platform::LinuxDrives drives;
    const auto drive = platform::findDiscDrive(drives, disk.DiskId);
    if (!drive) {
        // When no drive holds the disc, the image it was scanned from is tried next. The notice
        // goes to stderr so the report on stdout stays clean.
        if (auto remembered = image::openRememberedImage(diskFolder, disk.DiskId)) {
            std::cerr << "Проверяется образ диска " << printableArgument(remembered->path.native()) << '\n';
            return remembered->path;
        }
        std::cerr << "Диск " << printable(disk.Name)
                  << " не найден ни в одном приводе: вставьте его или укажите --mount\n";
        return std::nullopt;
    }
    // An existing mount point is used first. Only if there is none is the disc mounted. If both
    // fail, the message is printed and nothing is returned.
    auto mounted = drives.mountPoint(*drive);
    if (!mounted)
        mounted = drives.mountDisc(*drive);
    if (!mounted)
        std::cerr << "Диск в приводе " << drive->device.native() << " не смонтирован: укажите --mount\n";
    return mounted;
}

int verify(const CatalogueAccess& catalogue, const VerifyOptions& o)
{
    std::string error;
    auto list = readDiskList(catalogue, error);
    if (!list) {
        std::cerr << error << '\n';
        return 1;
    }
    // diskNamed resolves an id or a name. When nothing is found, the status is 1.
    const store::TCDInfo* disk = diskNamed(*list, o.disk);
    if (!disk)
        return 1;
    auto folder = store::diskFolderPath(catalogue.dataFolder, disk->DiskId);
    if (!folder)
        return 1;
    auto base = mediumBase(*disk, *folder, o);
    if (!base)
        return 1;
    // `base` may be a folder, a mount point or a disc image file. The check decides which, and
    // `readAll` is passed on as the full-read option.
    const image::ImageCheckResult checked = image::checkMediumOrImage(*folder, *base, {o.readAll});
    // An image that cannot be used is an error with status 1, kept apart from kVerifyDiffers,
    // which means the medium was checked and differs.
    if (checked.imageError) {
        std::cerr << image::describeImageError(checked.imageError, printableArgument(base->native())) << '\n';
        return 1;
    }
    return printCheckReport(checked.report, std::cout, std::cerr);
}

} // namespace

void addVerifyCommand(CLI::App& app, CommandContext& context)
{
    // The options are shared so the parsed values outlive this function for the deferred action.
    auto options = std::make_shared<VerifyOptions>();
    auto* command = app.add_subcommand("verify", kVerifyDescription);
    command->add_option("DISK", options->disk, "the disk (id or name)")->required();
    command->add_option("--mount", options->mount,
                        "where the medium is now: its folder or mount point, or a disc image file (default: a folder "
                        "disk's path, the drive holding the disc, or the image the disc was scanned from)");
    command->add_flag("--read", options->readAll,
                      "read every file whole (files with a stored hash are always read and compared)");
    command->callback(
        [&context, options] { context.action = [options](const CatalogueAccess& c) { return verify(c, *options); }; });
}

} // namespace verolith::cli
