/*
 * Answers every drives question as a machine without optical drives would: an empty list, no
 * status, mount point or sizes, and no mount.
 */
#pragma once
// A machine without optical drives: what a window is given when no drives layer is.

#include "platform/drives.h"

#include <cerrno>

namespace verolith::platform {

class NoDrives : public Drives {
public:
    std::vector<Drive> opticalDrives() override { return {}; }
    [[nodiscard]] DriveStatus status(const Drive&) override { return DriveStatus::NoInfo; }
    [[nodiscard]] std::optional<std::filesystem::path> mountPoint(const Drive&) override { return std::nullopt; }
    [[nodiscard]] MediumVolumeResult readVolume(const Drive& drive) override
    {
        MediumVolumeResult none;
        // The code is NoMedium while the errno ENODEV and the asked drive's device path travel
        // with it.
        none.error = {MediumErrorCode::NoMedium, ENODEV, drive.device};
        return none;
    }
    [[nodiscard]] std::optional<VolumeSizes> sizes(const std::filesystem::path&) override { return std::nullopt; }
    std::optional<std::filesystem::path> mountDisc(const Drive&) override { return std::nullopt; }
    // Both tray calls return the errno ENODEV instead of 0.
    int openTray(const Drive&) override { return ENODEV; }
    int closeTray(const Drive&) override { return ENODEV; }
};

} // namespace verolith::platform
