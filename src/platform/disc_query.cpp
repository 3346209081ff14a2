/*
 * Turns a drive, or a path the user typed, into a disc to scan or an error to show, all through
 * the Drives interface. discToScan finds the drive with findDrive, reads it with queryDisc, asks
 * for a mount when none is found and reads again. findDiscDrive reads every optical drive in turn
 * to match a catalogued disk id, and describeDiscError turns an error into the user's message.
 */
#include "platform/disc_query.h"

#include "store/disk_id.h"

#include <cstring>

namespace verolith::platform {
namespace fs = std::filesystem;
namespace {

// The path as the user typed it, absolute and without a final "/", and the path it
// leads to through links.
std::vector<fs::path> spellings(const fs::path& path)
{
    std::error_code ec;
    std::string plain = fs::absolute(path, ec).lexically_normal().native();
    // Trailing slashes are dropped so "/media/x/" and "/media/x" compare equal; a lone "/" is
    // kept.
    while (plain.size() > 1 && plain.back() == '/')
        plain.pop_back();
    std::vector<fs::path> all{plain};
    // Resolving links lets "/dev/cdrom" also give "/dev/sr0"; the resolved form is added only when
    // it differs and resolution succeeded.
    fs::path real = fs::weakly_canonical(plain, ec);
    if (!ec && real != all.front())
        all.push_back(real);
    return all;
}

// Two paths match when any spelling of one equals any spelling of the other, so a link matches the
// device it leads to either way round.
bool sameLocation(const fs::path& a, const fs::path& b)
{
    for (const fs::path& x : spellings(a))
        for (const fs::path& y : spellings(b))
            if (x == y)
                return true;
    return false;
}

// A code outside the listed cases is reported as Unreadable.
DiscErrorCode codeOf(MediumErrorCode code)
{
    switch (code) {
    case MediumErrorCode::None: return DiscErrorCode::None;
    case MediumErrorCode::NoMedium: return DiscErrorCode::NoDisc;
    case MediumErrorCode::Unreadable: return DiscErrorCode::Unreadable;
    case MediumErrorCode::UnknownFileSystem: return DiscErrorCode::UnknownFileSystem;
    }
    return DiscErrorCode::Unreadable;
}

} // namespace

// A failed read returns at once with the mapped error, its system error and the device as the
// place; on success the error stays None.
DiscQuery queryDisc(Drives& drives, const Drive& drive)
{
    DiscQuery query;
    MediumVolumeResult read = drives.readVolume(drive);
    if (!read.volume) {
        query.error = {codeOf(read.error.code), read.error.systemError, drive.device};
        return query;
    }
    DiscInfo disc{drive, *read.volume, drives.mountPoint(drive), {}};
    // A failed free-space query leaves the sizes 0; label and serial still count.
    if (disc.mountPoint)
        disc.sizes = drives.sizes(*disc.mountPoint).value_or(VolumeSizes{});
    query.disc = std::move(disc);
    return query;
}

// The first drive in drive order whose device, or else whose current mount point, matches wins;
// the mount point is looked up only when the device does not match.
std::optional<Drive> findDrive(Drives& drives, const fs::path& deviceOrMountPoint)
{
    for (const Drive& drive : drives.opticalDrives()) {
        if (sameLocation(drive.device, deviceOrMountPoint))
            return drive;
        if (auto mounted = drives.mountPoint(drive); mounted && sameLocation(*mounted, deviceOrMountPoint))
            return drive;
    }
    return std::nullopt;
}

DiscQuery discToScan(Drives& drives, const fs::path& deviceOrMountPoint)
{
    auto drive = findDrive(drives, deviceOrMountPoint);
    if (!drive) {
        DiscQuery query;
        query.error = {DiscErrorCode::NotADrive, 0, deviceOrMountPoint};
        return query;
    }
    DiscQuery query = queryDisc(drives, *drive);
    // A disc the desktop left unmounted is mounted the way the desktop would.
    if (query.disc && !query.disc->mountPoint && drives.mountDisc(*drive))
        query = queryDisc(drives, *drive);
    // After the attempt, a disc still without a mount point is dropped, so any disc this returns
    // has one.
    if (query.disc && !query.disc->mountPoint) {
        query.disc.reset();
        query.error = {DiscErrorCode::NotMounted, 0, drive->device};
    }
    return query;
}

// Each drive's volume is read, which may spin it up; drives that fail to read are skipped, and a
// serial of 0 is never compared.
std::optional<Drive> findDiscDrive(Drives& drives, std::string_view diskId)
{
    for (const Drive& drive : drives.opticalDrives()) {
        MediumVolumeResult read = drives.readVolume(drive);
        if (read.volume && read.volume->serial != 0 && store::diskIdFromSerial(read.volume->serial) == diskId)
            return drive;
    }
    return std::nullopt;
}

// Only Unreadable adds the strerror text, and only when a system error was recorded; None gives an
// empty string.
std::string describeDiscError(const DiscError& error)
{
    const std::string where = error.where.native();
    switch (error.code) {
    case DiscErrorCode::None: return {};
    case DiscErrorCode::NotADrive: return "Нет такого CD-привода: " + where;
    case DiscErrorCode::NoDisc:
        return "Отсутствует диск в устройстве " + where + "\nВставьте диск и повторите операцию";
    case DiscErrorCode::Unreadable:
        return "Не удалось прочитать диск в " + where
               + (error.systemError ? ": " + std::string(std::strerror(error.systemError)) : std::string());
    case DiscErrorCode::UnknownFileSystem: return "Неизвестная файловая система диска в " + where;
    case DiscErrorCode::NotMounted:
        return "Диск в " + where + " не подключён: подключите (смонтируйте) его и повторите операцию";
    }
    return {};
}

std::string driveDisplayName(const Drive& drive, const std::optional<fs::path>& mountPoint)
{
    if (!mountPoint)
        return drive.device.native();
    return mountPoint->native() + " (" + drive.device.native() + ")";
}

} // namespace verolith::platform
