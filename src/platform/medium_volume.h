#pragma once
// The volume label and serial number of a medium, read from the medium itself so that a
// disc gets here the serial (and so the disk id) Windows reports for it. The path is a
// device ("/dev/sr0") or an image file. UDF is tried first (UDF and ISO 9660 share
// bridge discs, where Windows mounts UDF), then ISO 9660, then FAT.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace verolith::platform {

enum class FileSystemKind { Udf, Iso9660, Fat };

struct MediumVolume {
    std::string label; // stored catalogue text; empty when the volume has none
    std::uint32_t serial = 0;
    FileSystemKind kind = FileSystemKind::Iso9660;
};

enum class MediumErrorCode {
    None,
    NoMedium,          // an empty drive, or the medium went away
    Unreadable,        // it cannot be opened or read (systemError says why)
    UnknownFileSystem, // readable, but none of the volume formats above
};

struct MediumError {
    MediumErrorCode code = MediumErrorCode::None;
    int systemError = 0; // errno, when the system gave one
    std::filesystem::path path;
    explicit operator bool() const { return code != MediumErrorCode::None; }
};

struct MediumVolumeResult {
    std::optional<MediumVolume> volume;
    MediumError error; // set exactly when there is no volume
};

// Never waits for a drive that has no disc: the device is opened without blocking and
// an empty drive comes back as NoMedium.
[[nodiscard]] MediumVolumeResult readMediumVolume(const std::filesystem::path& deviceOrImage);

} // namespace verolith::platform
