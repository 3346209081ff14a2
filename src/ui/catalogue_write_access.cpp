/*
 * Hands the catalogue's writer lock to the window. attempt() shares one lock through a weak
 * pointer, so while a scan keeps its shared pointer alive, every change gets that same lock.
 * acquire() first lets a background name index build end, then retries another program's lock
 * under a wait cursor and reports failure. tryAcquire() tries only once. The waiting_ flag stops a
 * second acquire or tryAcquire, reached through events handled during the wait, from starting.
 */
#include "ui/catalogue_write_access.h"

#include "index/background_index_build.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>

namespace verolith::ui {

namespace {
constexpr int kRetryMs = 50;
constexpr int kIndexPollMs = 10;

// Sets the flag for its own lifetime.
class WaitMark {
public:
    // The flag is cleared on any exit from the scope, an exception included. Copies are deleted so
    // that the flag is cleared only once.
    explicit WaitMark(bool& flag) : flag_(flag) { flag_ = true; }
    ~WaitMark() { flag_ = false; }
    WaitMark(const WaitMark&) = delete;
    WaitMark& operator=(const WaitMark&) = delete;

private:
    bool& flag_;
};
} // namespace

CatalogueWriteAccess::CatalogueWriteAccess(std::filesystem::path dataFolder, QWidget* window)
    : dataFolder_(std::move(dataFolder)), window_(window)
{}

CatalogueWriteAccess::~CatalogueWriteAccess() = default;

void CatalogueWriteAccess::rebuildNameIndex(std::shared_ptr<store::CatalogueLock> lock, const store::DiskList& disks)
{
    indexBuild_.reset(); // the previous one ended before this lock was given out
    indexBuild_ = std::make_unique<index::BackgroundIndexBuild>(std::move(lock), store::diskIdsOf(disks));
}

// True from rebuildNameIndex until the build reports finished. The build object itself stays until
// waitForNameIndex, finishNameIndex or tryAcquire resets it.
bool CatalogueWriteAccess::rebuildingNameIndex() const { return indexBuild_ && !indexBuild_->finished(); }

void CatalogueWriteAccess::waitForNameIndex()
{
    if (rebuildingNameIndex()) {
        // The window is painted meanwhile, and takes its input once the index is in.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        while (rebuildingNameIndex()) {
            // Only painting and other non-input events run here, and each poll sleeps 10 ms.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(kIndexPollMs);
        }
        QApplication::restoreOverrideCursor();
    }
    indexBuild_.reset();
}

void CatalogueWriteAccess::finishNameIndex()
{
    if (rebuildingNameIndex()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        indexBuild_->wait();
        QApplication::restoreOverrideCursor();
    }
    indexBuild_.reset();
}

// A lock still alive elsewhere is handed out again without touching result; only a fresh try fills
// result. A fresh lock is remembered weakly, so it is released when its last user drops it.
std::shared_ptr<store::CatalogueLock> CatalogueWriteAccess::attempt(store::LockAttempt& result)
{
    if (auto held = held_.lock())
        return held;
    result = store::tryLockCatalogue(dataFolder_);
    if (!result.lock)
        return nullptr;
    auto lock = std::make_shared<store::CatalogueLock>(std::move(*result.lock));
    held_ = lock;
    return lock;
}

std::shared_ptr<store::CatalogueLock> CatalogueWriteAccess::tryAcquire()
{
    if (waiting_)
        return nullptr;
    if (indexBuild_) {
        if (!indexBuild_->finished())
            return nullptr;
        // Finished, the build may still be letting go of the lock: joined, it has.
        indexBuild_.reset();
    }
    store::LockAttempt result;
    return attempt(result);
}

std::shared_ptr<store::CatalogueLock> CatalogueWriteAccess::acquire()
{
    if (waiting_)
        return nullptr;
    store::LockAttempt result;
    std::shared_ptr<store::CatalogueLock> lock;
    {
        // The events handled while waiting below must not start another change.
        WaitMark mark(waiting_);
        waitForNameIndex();
        lock = attempt(result);
        // Another program's change is usually a matter of moments.
        QElapsedTimer waited;
        waited.start();
        if (!lock)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        // A nonzero error ends the wait at once. A plain refusal is retried every 50 ms, so the
        // default 3000 ms of patience allows about sixty tries.
        while (!lock && result.error == 0 && waited.elapsed() < patienceMs_) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(kRetryMs);
            lock = attempt(result);
        }
        if (!lock)
            QApplication::restoreOverrideCursor();
    }
    if (lock)
        return lock;
    // result holds the last refusal, and the message is built from it.
    const QString message = QString::fromStdString(store::busyCatalogueMessage(result));
    if (refused_)
        refused_(message);
    else
        QMessageBox::warning(window_, QString::fromLatin1(kApplicationTitle), message);
    return nullptr;
}

} // namespace verolith::ui
