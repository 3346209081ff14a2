#pragma once
// The window's way to the catalogue's writer lock. A scan holds the lock from its start
// to its end, and the window's own changes during the scan share it; otherwise the lock
// is taken for one change. When another program holds it the window waits a moment,
// then tells the user who is writing instead of failing silently.

#include "store/catalogue_lock.h"
#include "store/disk_list.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>

class QWidget;

namespace verolith::index {
class BackgroundIndexBuild;
}

namespace verolith::ui {

class CatalogueWriteAccess {
public:
    CatalogueWriteAccess(std::filesystem::path dataFolder, QWidget* window);
    ~CatalogueWriteAccess();

    // The lock, or null after the user was told why not. The window is painted while
    // it waits; a change asked for meanwhile (by a queued signal) gets null untold: the
    // waiting one goes first.
    std::shared_ptr<store::CatalogueLock> acquire();
    // The lock without waiting or telling anyone; null when another program has it, the
    // name index is still being made or acquire() is waiting.
    std::shared_ptr<store::CatalogueLock> tryAcquire();
    // True while acquire() waits, handling the window's events: nothing that would
    // write (a scan, the closing) may start then.
    [[nodiscard]] bool waiting() const { return waiting_; }

    // Makes the name index anew on a thread of its own, the lock held until it is done:
    // after a scan, on a large catalogue, the window would stand still for it. Until it
    // ends, acquire() waits for it and tryAcquire() gives null, so none of the window's
    // own changes overlaps it.
    void rebuildNameIndex(std::shared_ptr<store::CatalogueLock> lock, const store::DiskList& disks);
    // Waits for that rebuild to end without handling any event (closing: nothing else
    // may run meanwhile).
    void finishNameIndex();
    [[nodiscard]] bool rebuildingNameIndex() const;

    // Replaces the message box (tests).
    void setRefusalHandler(std::function<void(const QString&)> handler) { refused_ = std::move(handler); }
    // How long acquire() waits for another writer.
    void setPatience(int milliseconds) { patienceMs_ = milliseconds; }

private:
    std::shared_ptr<store::CatalogueLock> attempt(store::LockAttempt& result);
    void waitForNameIndex();

    std::filesystem::path dataFolder_;
    QWidget* window_;
    std::weak_ptr<store::CatalogueLock> held_;
    std::function<void(const QString&)> refused_;
    std::unique_ptr<index::BackgroundIndexBuild> indexBuild_;
    int patienceMs_ = 3000;
    bool waiting_ = false;
};

} // namespace verolith::ui
