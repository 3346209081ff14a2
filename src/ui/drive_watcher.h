#pragma once
// The drive watcher: once a second it reads every optical drive on a thread of its
// own (a drive that spins up takes seconds, and the window must never wait for it)
// and posts what it found back to the window's thread. Tray commands go the same way.

#include "platform/disc_query.h"

#include <QObject>
#include <QThread>
#include <QTimer>

#include <optional>
#include <vector>

namespace verolith::ui {

struct DriveState {
    platform::Drive drive;
    std::optional<platform::DiscInfo> disc; // a disc whose volume could be read
};
using DriveStates = std::vector<DriveState>;

// One reading of the drives, in their order: the watcher's tick (and the bench's).
DriveStates readDriveStates(platform::Drives& drives, const std::vector<platform::Drive>& list);

class DriveWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kInterval = 1000;

    // `drives` is asked from the watcher's thread and from the caller's, so it must
    // allow that (platform::SerializedDrives). The drives are found once, here.
    explicit DriveWatcher(platform::Drives& drives, QObject* parent = nullptr);
    ~DriveWatcher() override;

    const std::vector<platform::Drive>& drives() const { return drives_; }
    // The last reading; empty discs until the first one arrives.
    const DriveStates& states() const { return states_; }

    void start();
    void stop();
    bool active() const { return timer_.isActive(); }
    // A reading now, unless one is under way; polled() tells when it is in.
    void pollNow();

    // The door commands, on the watcher's thread; a refused one does nothing visible.
    void openTray(const platform::Drive& drive);
    void closeTray(const platform::Drive& drive);

signals:
    void polled();

private:
    platform::Drives& access_;
    std::vector<platform::Drive> drives_;
    DriveStates states_;
    QThread thread_;
    QObject* worker_ = nullptr; // lives on thread_
    QTimer timer_;
    bool reading_ = false;
};

} // namespace verolith::ui
