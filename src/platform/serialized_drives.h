#pragma once
// One drive question at a time: the window's drive watcher asks from its own thread
// while commands ask from the window's, and a drives layer need not be thread-safe
// (the fake is not). A caller may also hold the lock around changes of its own.

#include "platform/drives.h"

#include <mutex>
#include <utility>

namespace verolith::platform {

class SerializedDrives : public Drives {
public:
    explicit SerializedDrives(Drives& drives) : drives_(drives) {}

    std::vector<Drive> opticalDrives() override
    {
        return locked([&] { return drives_.opticalDrives(); });
    }
    [[nodiscard]] DriveStatus status(const Drive& drive) override
    {
        return locked([&] { return drives_.status(drive); });
    }
    [[nodiscard]] std::optional<std::filesystem::path> mountPoint(const Drive& drive) override
    {
        return locked([&] { return drives_.mountPoint(drive); });
    }
    [[nodiscard]] MediumVolumeResult readVolume(const Drive& drive) override
    {
        return locked([&] { return drives_.readVolume(drive); });
    }
    [[nodiscard]] std::optional<VolumeSizes> sizes(const std::filesystem::path& mountPoint) override
    {
        return locked([&] { return drives_.sizes(mountPoint); });
    }
    std::optional<std::filesystem::path> mountDisc(const Drive& drive) override
    {
        return locked([&] { return drives_.mountDisc(drive); });
    }
    int openTray(const Drive& drive) override
    {
        return locked([&] { return drives_.openTray(drive); });
    }
    int closeTray(const Drive& drive) override
    {
        return locked([&] { return drives_.closeTray(drive); });
    }

    // Runs `change` while no drive question is under way (tests swap discs so).
    template <typename Change>
    auto locked(Change change) -> decltype(change())
    {
        std::lock_guard guard(mutex_);
        return change();
    }

private:
    Drives& drives_;
    std::mutex mutex_;
};

} // namespace verolith::platform
