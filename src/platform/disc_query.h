#pragma once
// What a disc scan and the drive commands ask of the drives: the disc in a drive with
// its label, serial, mount point and sizes (TMain.GetDriveInfo), the drive the user
// named, and the drive holding a catalogued disc (FindDiscDrive).

#include "platform/drives.h"

#include <string_view>

namespace verolith::platform {

struct DiscInfo {
    Drive drive;
    MediumVolume volume;
    std::optional<std::filesystem::path> mountPoint;
    VolumeSizes sizes; // 0 when the disc is not mounted or its sizes cannot be read
};

enum class DiscErrorCode {
    None,
    NotADrive, // the name is neither an optical drive nor a disc's mount point
    NoDisc,
    Unreadable,
    UnknownFileSystem,
    NotMounted, // the disc is there but its files cannot be reached
};

struct DiscError {
    DiscErrorCode code = DiscErrorCode::None;
    int systemError = 0;
    std::filesystem::path where;
    explicit operator bool() const { return code != DiscErrorCode::None; }
};

struct DiscQuery {
    std::optional<DiscInfo> disc;
    DiscError error; // set exactly when there is no disc
};

// The disc in the drive; a disc that is not mounted still gives its label and serial.
DiscQuery queryDisc(Drives& drives, const Drive& drive);

// The optical drive named by its device (or a link to it, "/dev/cdrom") or by the
// mount point of its disc.
[[nodiscard]] std::optional<Drive> findDrive(Drives& drives, const std::filesystem::path& deviceOrMountPoint);

// A disc to scan: the named drive's disc, which must be mounted (it is asked to be,
// when it is not).
DiscQuery discToScan(Drives& drives, const std::filesystem::path& deviceOrMountPoint);

// The first drive, in drive order, whose disc has this disk id.
[[nodiscard]] std::optional<Drive> findDiscDrive(Drives& drives, std::string_view diskId);

// UTF-8 message for the user.
std::string describeDiscError(const DiscError& error);

} // namespace verolith::platform
