// Scanning a folder from the main window: the commands, and the disk list after a scan.

#include "ui/main_window.h"

#include "ui/disk_list_panel.h"
#include "ui/folder_scan.h"
#include "ui/themes_page.h"

#include <QAction>
#include <QTabWidget>
#include <QTreeView>

namespace verolith::ui {

// Builds the scan with the window's shared disk list, settings, folders and list state, and three
// callbacks that it calls back into: the group selected in the disk list, taking the catalogue
// lock, and rebuilding the name index.
void MainWindow::connectFolderScan()
{
    folderScan_ = std::make_unique<FolderScan>(
        FolderScanContext{disks_, settings_, paths_.programFolder, paths_.dataFolder, diskListState_,
                          [this] { return diskListPanel_->selectedGroup(); }, [this] { return lockCatalogue(); },
                          [this](std::shared_ptr<store::CatalogueLock> lock) {
                              // The lock the scan holds is moved into the rebuild, so the index is
                              // rebuilt under that same lock and not under a newly taken one.
                              writeAccess_.rebuildNameIndex(std::move(lock), disks_);
                          }},
        this);
    // Both scan commands are off while a scan runs, so a second scan cannot be started from them.
    connect(folderScan_.get(), &FolderScan::runningChanged, this, [this](bool running) {
        scanFolderAction_->setEnabled(!running);
        scanImageAction_->setEnabled(!running);
    });
    connect(folderScan_.get(), &FolderScan::statusText, this,
            [this](const QString& text) { setStatus(StatusPanel::Activity, text); });
    // The selection is kept before the list is refilled so that showScannedDisk can go back to it.
    connect(folderScan_.get(), &FolderScan::diskListChanging, this,
            [this] { selectedBeforeScanStore_ = diskListPanel_->selectedDiskId(); });
    connect(folderScan_.get(), &FolderScan::diskListChanged, this, &MainWindow::showScannedDisk);
}

void MainWindow::showScannedDisk(const std::string& diskId, bool stored)
{
    diskListPanel_->refill();
    diskStored(diskId);
    disksChangedOnPages();
    // A scan that stored nothing puts back the disk selected before it and leaves the page as it
    // is.
    if (!stored) {
        diskListPanel_->selectDisk(selectedBeforeScanStore_);
        return;
    }
    pages_->setCurrentIndex(0);
    // If the new disk cannot be selected in the panel, the earlier selection is put back.
    if (!diskListPanel_->selectDisk(diskId))
        diskListPanel_->selectDisk(selectedBeforeScanStore_);
    diskListPanel_->view()->setFocus();
}

} // namespace verolith::ui
