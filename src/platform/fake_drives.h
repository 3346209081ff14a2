#pragma once
// Drives for tests: each holds an image file read by the real volume reader (or no
// disc), mounted at a plain folder or not, with fixed sizes; tray commands are recorded
// and can be refused.

#include "platform/drives.h"

#include <cerrno>
#include <map>
#include <utility>

namespace verolith::platform {

struct FakeDrive {
    Drive drive;
    std::optional<std::filesystem::path> image; // no disc when empty
    std::optional<std::filesystem::path> mountPoint;
    VolumeSizes sizes;
    bool trayOpen = false;
    int trayError = 0; // what the door commands answer
};

class FakeDrives : public Drives {
public:
    std::vector<Drive> opticalDrives() override
    {
        std::vector<Drive> drives;
        for (const FakeDrive& d : fakes)
            drives.push_back(d.drive);
        return drives;
    }
    [[nodiscard]] DriveStatus status(const Drive& drive) override
    {
        const FakeDrive* d = find(drive);
        if (!d)
            return DriveStatus::NoInfo;
        return d->trayOpen ? DriveStatus::TrayOpen : d->image ? DriveStatus::DiscOk : DriveStatus::NoDisc;
    }
    [[nodiscard]] std::optional<std::filesystem::path> mountPoint(const Drive& drive) override
    {
        const FakeDrive* d = find(drive);
        return d && d->image && !d->trayOpen ? d->mountPoint : std::nullopt;
    }
    [[nodiscard]] MediumVolumeResult readVolume(const Drive& drive) override
    {
        ++volumeReads;
        if (status(drive) != DriveStatus::DiscOk) {
            MediumVolumeResult none;
            none.error = {MediumErrorCode::NoMedium, 0, drive.device};
            return none;
        }
        return readMediumVolume(*find(drive)->image);
    }
    [[nodiscard]] std::optional<VolumeSizes> sizes(const std::filesystem::path& mountPoint) override
    {
        for (const FakeDrive& d : fakes)
            if (d.mountPoint == mountPoint)
                return d.sizes;
        return std::nullopt;
    }
    std::optional<std::filesystem::path> mountDisc(const Drive& drive) override
    {
        FakeDrive* d = find(drive);
        auto mountable = mountOnRequest.find(drive.device);
        if (!d || status(drive) != DriveStatus::DiscOk || mountable == mountOnRequest.end())
            return std::nullopt;
        d->mountPoint = mountable->second;
        return d->mountPoint;
    }
    int openTray(const Drive& drive) override { return door(drive, true); }
    int closeTray(const Drive& drive) override { return door(drive, false); }

    std::vector<FakeDrive> fakes;
    // Where mountDisc() mounts the disc of a device; others cannot be mounted.
    std::map<std::filesystem::path, std::filesystem::path> mountOnRequest;
    std::vector<std::pair<std::filesystem::path, bool>> doorCommands; // device, open
    int volumeReads = 0;

private:
    FakeDrive* find(const Drive& drive)
    {
        for (FakeDrive& d : fakes)
            if (d.drive.device == drive.device)
                return &d;
        return nullptr;
    }
    int door(const Drive& drive, bool open)
    {
        doorCommands.emplace_back(drive.device, open);
        FakeDrive* d = find(drive);
        if (!d)
            return ENODEV;
        if (d->trayError == 0)
            d->trayOpen = open;
        return d->trayError;
    }
};

} // namespace verolith::platform
