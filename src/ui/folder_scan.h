#pragma once
// "Сканировать папку": the folder choice, the replace question, the scan on its worker
// thread with the progress dialog, the stop questions, and at the end the disk stored
// in the list (or discarded) and the completion message. The window's timer is
// replaced by this object's own 100 ms timer, which writes the status bar text and
// notices the end of the walk.

#include "store/catalogue_lock.h"
#include "store/disk_list.h"
#include "store/settings.h"
#include "ui/scan_questions_dialogs.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace verolith::scan {
class ScanSession;
}

namespace verolith::ui {

class ScanProgressDialog;

// What a scan reads and changes of the main window's state.
struct FolderScanContext {
    store::DiskList& disks;
    store::Settings& settings; // the three switches of the dialog change it
    std::filesystem::path programFolder;
    std::filesystem::path dataFolder;
    std::atomic<std::int32_t>& diskListState;
    std::function<std::int32_t()> selectedGroup;
    // The writer lock with the list current; null when the user was told it is busy.
    std::function<std::shared_ptr<store::CatalogueLock>()> lockCatalogue;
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
    // "Состояние сканирования".
    void showProgress();
    // Question 1 with the walk standing still; true when the scan is to stop.
    bool askStop();
    // Closing the window after a stop: waits for the walk and keeps or discards.
    void finishNow();

signals:
    void runningChanged(bool running);
    void statusText(int panel, const QString& text);
    // The disk list is about to change under the window's feet.
    void diskListChanging();
    // The disk list changed; `diskId` was stored (select it) or removed.
    void diskListChanged(const std::string& diskId, bool stored);

private:
    void poll();
    void threadDone();
    void toggleSwitch(store::SettingIndex setting, bool on);

    FolderScanContext context_;
    QWidget* window_;
    MessageBoxPrompts messageBoxes_;
    ScanPrompts* prompts_;
    ScanProgressDialog* dialog_;
    QTimer poll_;
    std::filesystem::path lastFolder_;
    bool asking_ = false;
    // The questions outlive the session that calls them.
    std::unique_ptr<WorkerScanQuestions> questions_;
    // Held from the start of the scan until its disk is stored or dropped.
    std::shared_ptr<store::CatalogueLock> lock_;
    std::unique_ptr<scan::ScanSession> session_;
};

} // namespace verolith::ui
