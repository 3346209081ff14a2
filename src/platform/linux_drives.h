#pragma once
// Drives on Linux: optical drives from /sys/block/sr*, disc state and trays by the
// CD-ROM ioctls on the device (opened without blocking), mount points from
// /proc/self/mountinfo, sizes by statvfs. A disc the desktop has not mounted is
// mounted through UDisks2 on the system bus, as the desktop itself would.

#include "platform/drives.h"

namespace verolith::platform {

class LinuxDrives : public Drives {
public:
    // The folders are parameters so that tests can stand in a tree of their own.
    explicit LinuxDrives(std::filesystem::path sysBlock = "/sys/block", std::filesystem::path devFolder = "/dev");

    std::vector<Drive> opticalDrives() override;
    [[nodiscard]] DriveStatus status(const Drive& drive) override;
    std::optional<std::filesystem::path> mountPoint(const Drive& drive) override;
    [[nodiscard]] MediumVolumeResult readVolume(const Drive& drive) override;
    std::optional<VolumeSizes> sizes(const std::filesystem::path& mountPoint) override;
    std::optional<std::filesystem::path> mountDisc(const Drive& drive) override;
    int openTray(const Drive& drive) override;
    int closeTray(const Drive& drive) override;

private:
    std::filesystem::path sysBlock_;
    std::filesystem::path devFolder_;
};

} // namespace verolith::platform
