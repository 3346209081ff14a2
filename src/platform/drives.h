#pragma once
// The optical drives of the machine: their discs, mount points and trays. Reading a
// drive that spins up takes seconds, so callers with a window query it off their GUI
// thread. Tests use FakeDrives.

#include "platform/medium_volume.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace verolith::platform {

struct Drive {
    std::filesystem::path device; // "/dev/sr0"
    std::string model;            // vendor and model for display (UTF-8); may be empty
    bool operator==(const Drive&) const = default;
};

enum class DriveStatus {
    NoInfo, // the drive cannot tell (the disc may still be readable)
    NoDisc,
    TrayOpen,
    NotReady, // spinning up
    DiscOk,
};

struct VolumeSizes {
    std::int64_t totalBytes = 0;
    std::int64_t freeBytes = 0;
};

class Drives {
public:
    virtual ~Drives() = default;
    // In device order (sr0, sr1, ..., sr10), found when asked.
    virtual std::vector<Drive> opticalDrives() = 0;
    [[nodiscard]] virtual DriveStatus status(const Drive& drive) = 0;
    // Where its disc is mounted; nothing when it is not.
    [[nodiscard]] virtual std::optional<std::filesystem::path> mountPoint(const Drive& drive) = 0;
    virtual MediumVolumeResult readVolume(const Drive& drive) = 0;
    [[nodiscard]] virtual std::optional<VolumeSizes> sizes(const std::filesystem::path& mountPoint) = 0;
    // Asks the desktop to mount the drive's disc; where it is mounted now, nothing when
    // it cannot be (no desktop service, no disc, refused).
    virtual std::optional<std::filesystem::path> mountDisc(const Drive& drive) = 0;
    // 0, or the errno of a refused door command.
    virtual int openTray(const Drive& drive) = 0;
    virtual int closeTray(const Drive& drive) = 0;
};

// How the user sees a drive: "/media/user/MUSIC (/dev/sr0)", the device alone when
// nothing is mounted.
std::string driveDisplayName(const Drive& drive, const std::optional<std::filesystem::path>& mountPoint);

} // namespace verolith::platform
