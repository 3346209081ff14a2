/*
 * Reads the optical drives off the window's thread. The timer calls pollNow, which posts
 * readDriveStates to a worker object living on the watcher's own thread. The worker posts the
 * result back, so states_ and reading_ are only touched on the watcher's thread. Tray commands are
 * posted to the same worker, so they queue behind any reading in progress.
 */
#include "ui/drive_watcher.h"

namespace verolith::ui {

DriveStates readDriveStates(platform::Drives& drives, const std::vector<platform::Drive>& list)
{
    DriveStates states;
    states.reserve(list.size());
    for (const platform::Drive& drive : list) {
        DriveState state{drive, std::nullopt};
        // An empty drive or an open tray says so at once; only a disc is read.
        const platform::DriveStatus status = drives.status(drive);
        if (status != platform::DriveStatus::NoDisc && status != platform::DriveStatus::TrayOpen)
            state.disc = platform::queryDisc(drives, drive).disc;
        states.push_back(std::move(state));
    }
    return states;
}

DriveWatcher::DriveWatcher(platform::Drives& drives, QObject* parent)
    : QObject(parent), access_(drives), drives_(drives.opticalDrives())
{
    // Each drive starts with one entry and no disc, so states() lines up with drives() before the
    // first reading arrives.
    for (const platform::Drive& drive : drives_)
        states_.push_back({drive, std::nullopt});
    timer_.setInterval(kInterval);
    connect(&timer_, &QTimer::timeout, this, &DriveWatcher::pollNow);
    // Most machines have no optical drive: then there is nothing to watch and no thread.
    if (drives_.empty())
        return;
    worker_ = new QObject;
    worker_->moveToThread(&thread_);
    // The worker is deleted on its own thread once that thread stops.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("DriveWatcher"));
    thread_.start(QThread::LowPriority);
}

DriveWatcher::~DriveWatcher()
{
    // The timer stops first so that no new reading is posted while the thread is quit; wait() then
    // lets any reading already running finish.
    timer_.stop();
    thread_.quit();
    thread_.wait();
}

void DriveWatcher::start()
{
    if (!drives_.empty())
        timer_.start();
}

void DriveWatcher::stop() { timer_.stop(); }

void DriveWatcher::pollNow()
{
    // Only one reading runs at a time: a tick that arrives during a slow read is dropped, not
    // queued.
    if (reading_ || drives_.empty())
        return;
    reading_ = true;
    QMetaObject::invokeMethod(
        worker_,
        [this, list = drives_] {
            DriveStates states = readDriveStates(access_, list);
            QMetaObject::invokeMethod(
                this,
                [this, states = std::move(states)]() mutable {
                    states_ = std::move(states);
                    reading_ = false;
                    emit polled();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void DriveWatcher::openTray(const platform::Drive& drive)
{
    if (!worker_)
        return;
    QMetaObject::invokeMethod(
        worker_, [this, drive] { static_cast<void>(access_.openTray(drive)); }, Qt::QueuedConnection);
}

void DriveWatcher::closeTray(const platform::Drive& drive)
{
    if (!worker_)
        return;
    QMetaObject::invokeMethod(
        worker_, [this, drive] { static_cast<void>(access_.closeTray(drive)); }, Qt::QueuedConnection);
}

} // namespace verolith::ui
