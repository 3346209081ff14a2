// Browsing the disk page: opening a disk, showing a folder, sorting, view styles.

#include "ui/main_window.h"

#include "store/disk_id.h"
#include "store/disk_info.h"
#include "store/disk_order.h"
#include "store/listing_lookup.h"
#include "text/catalogue_name.h"
#include "ui/description_panel.h"
#include "ui/disk_list_panel.h"
#include "ui/file_list_model.h"
#include "ui/file_list_pane.h"
#include "ui/folder_tree_model.h"
#include "ui/listing_load_aside.h"
#include "ui/search_results_page.h"
#include "ui/themes_page.h"
#include "ui/tool_icons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <climits>

namespace verolith::ui {

namespace {
// Loading a disk with more entries than this shows the busy cursor.
constexpr std::int64_t kBusyCursorEntries = 1000;
} // namespace

store::TCDInfo* MainWindow::loadedDisk() const
{
    return loadedDiskId_.empty() ? nullptr : store::findDiskById(disks_, loadedDiskId_);
}

void MainWindow::openDisk(store::TCDInfo* disk)
{
    if (!disk || disk->DiskId == loadedDiskId_)
        return;
    const bool busy = static_cast<std::int64_t>(disk->FileCount) + disk->FolderCount > kBusyCursorEntries;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    clearDisk();
    const std::uint64_t generation = diskGeneration_;
    const std::string diskId = disk->DiskId;
    loadedDiskId_ = diskId;
    treeModel_->setDiskId(diskId);
    fileModel_->setDiskId(diskId);
    store::ListingStatus listingStatus = store::ListingStatus::Missing;
    if (auto listing = store::findListingFile(paths_.dataFolder, diskId)) {
        const store::TreeOrder order{sort_.column, sort_.descending};
        if (busy) {
            // A big disk loads on a worker while the window draws the loading bar.
            const std::int64_t steps =
                (static_cast<std::int64_t>(disk->FileCount) + disk->FolderCount) / store::kProgressStep;
            const QString name = text::displayText(disk->Name);
            store::ListingLoad loaded = loadFileTreeAside(*listing, order, [&](std::int64_t lines) {
                showLoadProgress(lines / store::kProgressStep, steps, name);
            });
            showLoadProgress(-1, 0, {});
            // Whatever ran meanwhile (a scan storing this disk, another disk opened)
            // has cleared the page: its result stands, this one is dropped.
            disk = store::findDiskById(disks_, diskId);
            if (generation != diskGeneration_ || !disk) {
                QApplication::restoreOverrideCursor();
                return;
            }
            tree_ = std::move(loaded.tree);
            listingStatus = loaded.status;
        } else {
            store::ListingLoad loaded = store::loadFileTree(*listing, {}, order);
            tree_ = std::move(loaded.tree);
            listingStatus = loaded.status;
        }
    }
    if (auto folder = store::diskFolderPath(paths_.dataFolder, disk->DiskId))
        images_.reset(*folder / "ico.fld", &disk->IcoIndex);
    treeModel_->setTree(&tree_, &images_, text::displayText(disk->Name), disk->Kind == store::kDiscKind);
    if (tree_.root()) {
        const QModelIndex root = treeModel_->indexOf(tree_.root());
        folderTree_->setCurrentIndex(root);
        folderTree_->expand(root);
    }
    const auto description = store::loadCDInfo(paths_.dataFolder, *disk);
    diskInfoMemo_->setPlainText(description ? descriptionDisplayText(*description, false) : QString());
    if (busy)
        QApplication::restoreOverrideCursor();
    diskChooser_->setCurrentIndex(diskListPanel_->rowOf(disk->DiskId));
    // An empty or cut-short tree is told, never shown as if the disk held no more.
    const QString name = text::displayText(disk->Name);
    setStatus(StatusPanel::Message,
              listingStatus == store::ListingStatus::Missing
                  ? QStringLiteral("Список файлов диска «%1» не найден в каталоге: он удалён или перемещён").arg(name)
              : listingStatus == store::ListingStatus::ReadError
                  ? QStringLiteral("Список файлов диска «%1» прочитан не полностью").arg(name)
                  : QString());
}

void MainWindow::showLoadProgress(std::int64_t done, std::int64_t total, const QString& name)
{
    auto* bar = statusBar()->findChild<QProgressBar*>(QStringLiteral("LoadProgress"));
    if (done < 0) {
        delete bar;
        return;
    }
    if (!bar) {
        bar = new QProgressBar(statusBar());
        bar->setObjectName(QStringLiteral("LoadProgress"));
        // White text on a dark track: on the style's light track the part of the text
        // beyond the filled chunk could not be read. Style sheets align by text-align.
        bar->setStyleSheet(QStringLiteral("QProgressBar { color: white; font-weight: bold; font-size: 12px; "
                                          "text-align: left; background: #5f5f5f; border: 1px solid #404040; }"
                                          "QProgressBar::chunk { background: #2f7fd0; }"));
        bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        bar->setGeometry(statusPanels_[0]->width() + statusPanels_[1]->width() + 2, 2,
                         std::max(statusPanels_[2]->width() - 2, 100), 15);
        bar->setFormat(QStringLiteral(" Загрузка файлов ") + name);
        bar->show();
    }
    bar->setRange(0, static_cast<int>(std::min<std::int64_t>(total, INT_MAX)));
    bar->setValue(static_cast<int>(std::min(done, total)));
}

void MainWindow::clearDisk()
{
    ++diskGeneration_;
    fileModel_->clear();
    treeModel_->setTree(nullptr, nullptr, {});
    shownFolder_ = nullptr;
    tree_ = {};
    images_.reset();
    loadedDiskId_.clear();
    treeModel_->setDiskId({});
    fileModel_->setDiskId({});
    diskInfoMemo_->clear();
    diskPage_.number = -1;
    refillDescription();
}

void MainWindow::diskStored(const std::string& diskId)
{
    if (diskId == loadedDiskId_) {
        // A discarded scan leaves no disk to show: the view must not keep its old tree.
        store::TCDInfo* disk = store::findDiskById(disks_, diskId);
        clearDisk();
        openDisk(disk);
    }
}

void MainWindow::showFolder(const store::TDiskTreeNode* node)
{
    if (!node)
        return;
    shownFolder_ = node;
    fileModel_->showFolder(node, &tree_, &images_, sort_);
    fileList_->scrollToTop();
    diskPage_.number = node->info.Number;
    refillDescription();
}

void MainWindow::selectFolder(const store::TDiskTreeNode* node)
{
    const QModelIndex index = treeModel_->indexOf(node);
    if (!index.isValid())
        return;
    folderTree_->setCurrentIndex(index);
    folderTree_->scrollTo(index);
}

void MainWindow::goToParent()
{
    if (resultsPageShown()) {
        resultsPage_->goToParent();
        return;
    }
    if (!shownFolder_ || !shownFolder_->parent)
        return;
    const store::TDiskTreeNode* left = shownFolder_;
    selectFolder(left->parent);
    // The folder just left is the current row, so that going back in is one key away.
    fileList_->setCurrentRow(fileModel_->listing().rowOf(left));
}

void MainWindow::enterFolderRow(int row)
{
    if (const auto found = fileModel_->rowAt(row); found.node)
        selectFolder(found.node);
}

void MainWindow::sortByColumn(int column)
{
    if (column == sort_.column)
        sort_.descending = !sort_.descending;
    else
        sort_ = {column, false};
    fileList_->setSortIndicator(sort_.column, sort_.descending);
    // The tree sorts its plain folders by the same column, and they are the list's
    // first rows.
    treeModel_->sort({sort_.column, sort_.descending});
    showFolder(shownFolder_);
}

void MainWindow::setViewStyle(ViewStyle style)
{
    // Each page keeps a style of its own.
    if (resultsPageShown()) {
        resultsPage_->setViewStyle(style);
        settings_[store::kFindViewStyle] = viewStyleSetting(style);
    } else if (pages_->currentWidget() == themesPage_) {
        themesPage_->setViewStyle(style);
        settings_[store::kThemesViewStyle] = viewStyleSetting(style);
    } else {
        fileList_->setViewStyle(style);
        settings_[store::kBrowseViewStyle] = viewStyleSetting(style);
        if (shownFolder_)
            showFolder(shownFolder_);
    }
    viewActions_[static_cast<size_t>(style)]->setChecked(true);
    updateViewStyleButton(nextViewStyle(style));
}

ViewStyle MainWindow::pageViewStyle() const
{
    if (resultsPageShown())
        return resultsPage_->viewStyle();
    if (pages_->currentWidget() == themesPage_)
        return themesPage_->viewStyle();
    return fileList_->viewStyle();
}

void MainWindow::updateViewStyleButton(ViewStyle next)
{
    // The image and the hint both show what a click changes to.
    offeredViewStyle_ = next;
    viewStyleButton_->setToolTip(viewStyleName(next));
    viewStyleButton_->setIcon(viewStyleIcon(next));
}

void MainWindow::fillDiskChooser()
{
    diskChooser_->clear();
    diskChooser_->addItems(diskListPanel_->captions());
    diskChooser_->setCurrentIndex(diskListPanel_->rowOf(loadedDiskId_));
}

void MainWindow::deleteSelectedDisk()
{
    const int row = diskListPanel_->currentRow();
    const store::TCDInfo* disk = store::findDiskById(disks_, diskListPanel_->selectedDiskId());
    if (!disk || row < 0)
        return;
    const std::string id = disk->DiskId;
    const QString caption = diskListPanel_->captions().value(row);
    const auto answer = QMessageBox::question(
        this, QString::fromLatin1(kApplicationTitle),
        // The name (a folder disk's path) starts a line of its own, so that it is not
        // broken after the sentence's first words.
        QStringLiteral("Вы действительно хотите удалить всю информацию о диске\n%1?").arg(caption),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    auto lock = lockCatalogue();
    if (!lock)
        return;
    if (id == loadedDiskId_)
        clearDisk();
    if (id == resultsImagesDisk_) {
        resultsImages_.reset();
        resultsImagesDisk_.clear();
    }
    diskListState_.mark = DiskListState::GroupsChanged;
    const store::DeleteResult result = store::deleteDisk(*lock, disks_, id);
    if (result.status == store::DeleteStatus::Failed)
        QMessageBox::critical(this, QString::fromLatin1(kApplicationTitle),
                              QString::fromStdString(store::describeWriteError(result.error)));
    diskListPanel_->refill();
    disksChangedOnPages();
    if (diskListPanel_->rowCount() > 0 && !diskListPanel_->selectDisk(id))
        diskListPanel_->selectRow(std::clamp(row - 1, 0, diskListPanel_->rowCount() - 1));
}

void MainWindow::renameDisk(const std::string& diskId, const QString& newName)
{
    auto lock = lockCatalogue();
    store::TCDInfo* disk = lock ? store::findDiskById(disks_, diskId) : nullptr;
    if (disk) {
        const auto status = store::renameDisk(*lock, disks_, *disk, newName);
        if (status == store::RenameStatus::NotSaved)
            QMessageBox::critical(
                this, QString::fromLatin1(kApplicationTitle),
                QStringLiteral("Не удалось записать список дисков %1")
                    .arg(QString::fromStdString((paths_.dataFolder / store::kDiskListFileName).string())));
        if (status == store::RenameStatus::Renamed)
            disksChangedOnPages();
        if (status == store::RenameStatus::Renamed && diskId == loadedDiskId_)
            treeModel_->setRootCaption(text::displayText(disk->Name));
    }
    // The row shows the stored name again, in the list's new order.
    diskListPanel_->refill();
    fillDiskChooser();
}

void MainWindow::toggleDiskListSort()
{
    disks_.sortFlag = !disks_.sortFlag;
    store::sortDiskList(disks_.disks, disks_.sortFlag);
    // Only the order changed: the search dialog keeps its copies and the user's checks.
    const std::int32_t mark = diskListState_.mark;
    diskListPanel_->refill();
    diskListState_.mark = mark;
}

std::shared_ptr<store::CatalogueLock> MainWindow::lockCatalogue()
{
    auto lock = writeAccess_.acquire();
    if (!lock)
        return lock;
    // The other writer is gone: its notice from the start no longer holds.
    if (statusPanels_[static_cast<size_t>(StatusPanel::Activity)]->text() == kOtherWriterStatus)
        setStatus(StatusPanel::Activity, {});
    if (store::reloadIfChanged(*lock, disks_))
        diskListReloaded();
    return lock;
}

void MainWindow::disksChangedOnPages()
{
    themesPage_->disksChanged();
    resultsPage_->disksChanged();
}

void MainWindow::diskListReloaded()
{
    diskListState_.mark = DiskListState::ListChanged;
    // The shown disks' images point into their old records.
    resultsImages_.reset();
    resultsImagesDisk_.clear();
    const std::string shown = loadedDiskId_;
    clearDisk();
    diskListPanel_->reloadGroups();
    disksChangedOnPages();
    if (store::TCDInfo* disk = store::findDiskById(disks_, shown); disk && diskListPanel_->rowOf(shown) >= 0)
        openDisk(disk);
}

} // namespace verolith::ui
