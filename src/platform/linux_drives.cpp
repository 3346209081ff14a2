/*
 * Implements Drives on Linux from sysfs, the mount table, CD-ROM ioctls and UDisks2 on the system
 * D-Bus. Drives are the "sr" entries of the sysfs block folder, named under the device folder
 * given to the constructor. readVolume asks the drive's status before reading, and mountDisc
 * checks the mount table before and after asking UDisks2, so any path it returns is one the table
 * shows.
 */
#include "platform/linux_drives.h"

#include "platform/mount_table.h"
#include "store/file_io.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace verolith::platform {
namespace fs = std::filesystem;
namespace {

std::string trimmed(std::string text)
{
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(static_cast<unsigned char>(text.back())))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(static_cast<unsigned char>(text[start])))
        ++start;
    return text.substr(start);
}

// A file that gives no text becomes an empty string.
std::string sysText(const fs::path& file) { return trimmed(store::readWholeFile(file).value_or(std::string())); }

// "sr2" before "sr10".
bool deviceOrder(const Drive& a, const Drive& b)
{
    const std::string x = a.device.filename().native();
    const std::string y = b.device.filename().native();
    // Shorter names sort first, then equal lengths by text: "sr2" (3 characters) precedes "sr10"
    // (4), though plain text order puts "sr10" first.
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

// The ioctl's result, or -1 with errno; the device is open only for the call.
int deviceIoctl(const Drive& drive, unsigned long request, unsigned long argument)
{
    // O_NONBLOCK lets a CD-ROM device open with no disc in it; no descriptor is kept between
    // calls.
    const int fd = ::open(drive.device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int result = ::ioctl(fd, request, argument);
    // errno is saved across close() so the caller sees the ioctl's error.
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

// 0 on success, else the errno of the failed open or ioctl.
int doorCommand(const Drive& drive, unsigned long request) { return deviceIoctl(drive, request, 0) < 0 ? errno : 0; }

} // namespace

LinuxDrives::LinuxDrives(fs::path sysBlock, fs::path devFolder)
    : sysBlock_(std::move(sysBlock)), devFolder_(std::move(devFolder))
{}

std::vector<Drive> LinuxDrives::opticalDrives()
{
    std::vector<Drive> drives;
    std::error_code ec;
    // An unreadable sysfs folder stops the loop and gives an empty list.
    for (auto it = fs::directory_iterator(sysBlock_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (name.rfind("sr", 0) != 0)
            continue;
        const fs::path device = it->path() / "device";
        // Vendor and product are joined by one space, or whichever is non-empty stands alone.
        std::string model = sysText(device / "vendor");
        const std::string product = sysText(device / "model");
        if (!model.empty() && !product.empty())
            model += ' ';
        model += product;
        drives.push_back({devFolder_ / name, model});
    }
    std::sort(drives.begin(), drives.end(), deviceOrder);
    return drives;
}

DriveStatus LinuxDrives::status(const Drive& drive)
{
    // A failed ioctl returns -1, which falls to NoInfo like any unlisted answer.
    switch (deviceIoctl(drive, CDROM_DRIVE_STATUS, CDSL_CURRENT)) {
    case CDS_NO_DISC: return DriveStatus::NoDisc;
    case CDS_TRAY_OPEN: return DriveStatus::TrayOpen;
    case CDS_DRIVE_NOT_READY: return DriveStatus::NotReady;
    case CDS_DISC_OK: return DriveStatus::DiscOk;
    default: return DriveStatus::NoInfo;
    }
}

std::optional<fs::path> LinuxDrives::mountPoint(const Drive& drive)
{
    struct stat st {};
    // The device is matched by major and minor number, so a mount made through any alias of the
    // node is found; a path that is not a block device has none.
    if (::stat(drive.device.c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
        return std::nullopt;
    for (const MountEntry& entry : readMountTable())
        if (entry.major == major(st.st_rdev) && entry.minor == minor(st.st_rdev))
            return entry.mountPoint;
    return std::nullopt;
}

MediumVolumeResult LinuxDrives::readVolume(const Drive& drive)
{
    // An empty drive or an open tray is told by the drive itself, without a read.
    const DriveStatus state = status(drive);
    // NoInfo and DiscOk both go on to read the device itself.
    if (state == DriveStatus::NoDisc || state == DriveStatus::TrayOpen || state == DriveStatus::NotReady) {
        MediumVolumeResult result;
        result.error = {MediumErrorCode::NoMedium, 0, drive.device};
        return result;
    }
    return readMediumVolume(drive.device);
}

std::optional<VolumeSizes> LinuxDrives::sizes(const fs::path& mountPoint)
{
    struct statvfs fs {};
    if (::statvfs(mountPoint.c_str(), &fs) != 0)
        return std::nullopt;
    // Block counts times the fragment size: 330000 blocks of 2048 bytes give 675840000 bytes; free
    // counts only blocks available to unprivileged users.
    const auto unit = static_cast<std::int64_t>(fs.f_frsize);
    return VolumeSizes{static_cast<std::int64_t>(fs.f_blocks) * unit, static_cast<std::int64_t>(fs.f_bavail) * unit};
}

std::optional<fs::path> LinuxDrives::mountDisc(const Drive& drive)
{
    if (auto mounted = mountPoint(drive))
        return mounted;
    QDBusConnection bus = QDBusConnection::systemBus();
    std::error_code error;
    // Resolving the link gives the kernel name ("sr0") the object path needs; an unresolvable
    // device or no system bus gives nothing.
    const fs::path device = fs::canonical(drive.device, error);
    if (!bus.isConnected() || error)
        return std::nullopt;
    // UDisks2 names a block device's object by its kernel name ("sr0"); the user's
    // session is asked for any authorisation, as when the desktop mounts it.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.UDisks2"),
        QStringLiteral("/org/freedesktop/UDisks2/block_devices/") + QString::fromStdString(device.filename().native()),
        QStringLiteral("org.freedesktop.UDisks2.Filesystem"), QStringLiteral("Mount"));
    call << QVariantMap{};
    constexpr int kMountTimeout = 60000; // a disc spinning up, a password asked for
    const QDBusMessage reply = bus.call(call, QDBus::Block, kMountTimeout);
    // An error reply or timeout gives nothing; on success the mount point is read back from the
    // mount table, not from the reply.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return mountPoint(drive);
}

int LinuxDrives::openTray(const Drive& drive) { return doorCommand(drive, CDROMEJECT); }

int LinuxDrives::closeTray(const Drive& drive) { return doorCommand(drive, CDROMCLOSETRAY); }

} // namespace verolith::platform
