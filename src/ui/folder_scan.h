#pragma once
// "Сканировать папку" and "Сканировать" (a disc): the folder choice, the replace question, the scan on its worker
// thread with the progress dialog, the stop questions, and at the end the disk stored
// in the list (or discarded) and the completion message. The worker's end arrives as
// a queued call; a 100 ms timer only writes the elapsed time into the status bar.

#include "platform/disc_query.h"
#include "store/catalogue_lock.h"
#include "store/disk_list.h"
#include "store/settings.h"
#include "ui/disk_list_state.h"
#include "ui/scan_questions_dialogs.h"

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QEventLoop;
class QWidget;

namespace verolith::scan {
class ScanSession;
struct ScanRequest;
struct ScanServices;
} // namespace verolith::scan

namespace verolith::image {
struct ImageScan;
} // namespace verolith::image

namespace verolith::ui {

class ScanProgressDialog;

// What a scan reads and changes of the main window's state.
struct FolderScanContext {
    store::DiskList& disks;
    store::Settings& settings; // the three switches of the dialog change it
    std::filesystem::path programFolder;
    std::filesystem::path dataFolder;
    DiskListState& diskListState;
    std::function<std::int32_t()> selectedGroup;
    // The writer lock with the list current; null when the user was told it is busy.
    std::function<std::shared_ptr<store::CatalogueLock>()> lockCatalogue;
    // Brings the name index up to date off the window's thread, with the lock, once a
    // disk is stored; when empty the scan's end does it and the window waits.
    std::function<void(std::shared_ptr<store::CatalogueLock>)> rebuildNameIndex;
};

class FolderScan : public QObject {
    Q_OBJECT
public:
    FolderScan(FolderScanContext context, QWidget* window);
    ~FolderScan() override;

    // The message boxes unless replaced (tests answer in code); not owned.
    void setPrompts(ScanPrompts* prompts);
    // What the window's own prompts run to show a stored disk's properties.
    void setPropertiesCommand(std::function<void(const std::string&)> command);
    bool running() const { return session_ != nullptr; }
    ScanProgressDialog* progressDialog() const { return dialog_; }

    // "Сканировать папку".
    void start();
    // A disc scan of the disc in a drive, mounted at its root; `drives` is read again
    // when the medium goes away and must outlive the scan.
    void startDisc(const platform::DiscInfo& disc, platform::Drives& drives);
    // "Сканировать образ диска...": an image file scanned as the disc it holds.
    void startImage();
    // "Состояние сканирования".
    void showProgress();
    // Question 1 with the walk standing still; true when the scan is to stop.
    bool askStop();
    // Closing the window after a stop: waits for the walk and keeps or discards.
    void finishNow();

signals:
    void runningChanged(bool running);
    // The scan's text for the status bar.
    void statusText(const QString& text);
    // The disk list is about to change under the window's feet.
    void diskListChanging();
    // The disk list changed; `diskId` was stored (select it) or removed.
    void diskListChanged(const std::string& diskId, bool stored);
    // "Извлечь диск" was checked in a disc scan's completion message.
    void ejectRequested(const platform::Drive& drive);

protected:
    // The window in front of a finished scan went away.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showElapsed();
    // The worker is done (a queued call from its thread).
    void walkEnded();
    // Stores the result unless another window (a question, a message) is in front;
    // then it waits for the main window to come back.
    void storeWhenFree();
    void threadDone();
    void toggleSwitch(store::SettingIndex setting, bool on);
    // Runs the prepared session with its dialog; false when it could not be prepared.
    void run(scan::ScanRequest request, scan::ScanServices services, const QString& shownName);

    FolderScanContext context_;
    QWidget* window_;
    MessageBoxPrompts messageBoxes_;
    ScanPrompts* prompts_;
    ScanProgressDialog* dialog_;
    QTimer elapsed_;
    std::filesystem::path lastFolder_;
    std::optional<platform::Drive> discDrive_; // of a disc scan
    // Of an image scan: its tree, read by the walk until the scan is stored.
    std::unique_ptr<image::ImageScan> imageScan_;
    std::filesystem::path lastImage_;
    bool asking_ = false;
    // finishNow() waits in this loop for the worker's end.
    QEventLoop* waitingForWalk_ = nullptr;
    // The questions outlive the session that calls them.
    std::unique_ptr<WorkerScanQuestions> questions_;
    // Held from the start of the scan until its disk is stored or dropped.
    std::shared_ptr<store::CatalogueLock> lock_;
    std::unique_ptr<scan::ScanSession> session_;
};

} // namespace verolith::ui
