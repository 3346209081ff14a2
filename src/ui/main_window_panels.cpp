// The panels of the disk page: the disk list, the disk description and the
// description panel, and what the control in focus shows in them.

#include "ui/main_window.h"

#include "store/disk_id.h"
#include "ui/description_panel.h"
#include "ui/disk_list_panel.h"
#include "ui/file_list_model.h"
#include "ui/file_list_pane.h"
#include "ui/search_results_page.h"
#include "ui/themes_page.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QSplitter>
#include <QTreeView>

namespace verolith::ui {

void MainWindow::setDiskListShown(bool shown)
{
    // The action is set only when its state differs from shown, so a call that came from the
    // action's own toggle leaves it untouched.
    if (showDiskListAction_->isChecked() != shown)
        showDiskListAction_->setChecked(shown);
    // The disk list's width is saved only when it is hidden while still visible, so a hidden list
    // never overwrites the stored width.
    if (!shown && diskListPanel_->isVisible())
        sizes_[store::kDiskListWidth] = diskListPanel_->width();
    diskListPanel_->setVisible(shown);
    // The disk chooser stands in for the disk list whenever the list is hidden.
    diskChooser_->setVisible(!shown);
    settings_[store::kShowDiskList] = shown ? 1 : 0;
}

void MainWindow::setDescriptionShown(bool shown)
{
    if (showDescriptionAction_->isChecked() != shown)
        showDescriptionAction_->setChecked(shown);
    // Sizes are collected before descriptionShown_ changes and the panels move.
    collectComponentSizes();
    descriptionShown_ = shown;
    // One bit per page: the disk page's is 1, the catalogue's 2, the results page's 4.
    const std::int32_t bit = currentPageBit();
    if (bit == kCataloguePageBit) {
        // The description takes the place of the panels brought into the page.
        if (shown) {
            showAddPanelAction_->setChecked(false);
            showFoundPanelAction_->setChecked(false);
        }
        themesPage_->setDescriptionShown(shown);
    }
    // Only this page's bit changes. For example, with 7 stored, hiding the description on the disk
    // page (bit 1) stores 6, and showing it again stores 7.
    settings_[store::kShowDescription] = (settings_[store::kShowDescription] & ~bit) | (shown ? bit : 0);
    placeDescriptionPanel();
    refillDescription();
}

void MainWindow::placeDescriptionPanel()
{
    // The one panel moves to the page shown: under the results list, or back under
    // the disk page's file list.
    QSplitter* resultsSplitter = resultsPage_->filesSplitter();
    if (resultsPageShown()) {
        if (descriptionPanel_->parent() != resultsSplitter)
            resultsSplitter->addWidget(descriptionPanel_);
        descriptionPanel_->setVisible(descriptionShown_);
        // The splitter counts as at least 200 high. The description gets its stored height, capped
        // to leave 64 pixels for the list but never under 40. With 300 available and 500 stored,
        // it gets 236.
        const int total = std::max(resultsSplitter->height(), 200);
        resultsSplitter->setSizes({total, std::min(sizes_[store::kDescriptionHeight], std::max(total - 64, 40))});
        return;
    }
    if (descriptionPanel_->parent() != rightSplitter_)
        rightSplitter_->insertWidget(2, descriptionPanel_);
    const bool diskMode = diskPage_.panelMode == PanelMode::DiskList;
    // In disk-list mode the disk description group is shown instead of the object description
    // panel.
    diskDescrGroup_->setVisible(descriptionShown_ && diskMode);
    descriptionPanel_->setVisible(descriptionShown_ && !diskMode);
    const int total = std::max(rightSplitter_->height(), 200);
    // The disk description keeps room for the lists above it.
    const int groupHeight = std::min(diskDescriptionHeight_, std::max(total - 64, 40));
    const int panelHeight = std::min(sizes_[store::kDescriptionHeight], std::max(total - 64, 40));
    rightSplitter_->setSizes(
        {total, diskDescrGroup_->isVisible() ? groupHeight : 0, descriptionPanel_->isVisible() ? panelHeight : 0});
}

void MainWindow::refillDescription()
{
    if (resultsPageShown()) {
        const FoundEntry entry = resultsPage_->currentEntry();
        // With the description hidden, no disk is looked up and the panel is cleared.
        const store::TCDInfo* disk = descriptionShown_ ? store::findDiskById(disks_, entry.diskId) : nullptr;
        auto folder = disk ? store::diskFolderPath(paths_.dataFolder, disk->DiskId) : std::nullopt;
        if (!folder) {
            descriptionPanel_->clear();
            return;
        }
        // Images are reloaded only when the current result belongs to another disk than the last
        // one shown.
        if (resultsImagesDisk_ != disk->DiskId) {
            resultsImages_.reset(*folder / "ico.fld", &disk->IcoIndex);
            resultsImagesDisk_ = disk->DiskId;
        }
        descriptionPanel_->showObject({*folder / "descr.fld", &disk->DescrIndex, &resultsImages_}, entry.number);
        return;
    }
    if (!descriptionShown_ || diskPage_.panelMode == PanelMode::DiskList) {
        descriptionPanel_->clear();
        return;
    }
    const store::TCDInfo* disk = loadedDisk();
    DescriptionSource source;
    if (disk) {
        if (auto folder = store::diskFolderPath(paths_.dataFolder, disk->DiskId)) {
            source.descriptionContainer = *folder / "descr.fld";
            source.descriptionIndex = &disk->DescrIndex;
            source.images = &images_;
        }
    }
    // -1 is passed when no disk is loaded, together with an empty source.
    descriptionPanel_->showObject(source, disk ? diskPage_.number : -1);
}

void MainWindow::focusObject(PanelMode mode)
{
    // Panels move only when focus crosses between the disk list and the tree or files, since that
    // switches which description widget is shown.
    const bool moved = (mode == PanelMode::DiskList) != (diskPage_.panelMode == PanelMode::DiskList);
    diskPage_.panelMode = mode;
    switch (mode) {
    case PanelMode::DiskList: diskPage_.number = -1; break;
    case PanelMode::DiskTree: {
        const auto* node = shownFolder_;
        diskPage_.number = node ? node->info.Number : -1;
        break;
    }
    case PanelMode::DiskFiles: {
        const QModelIndex current = fileModel_->index(fileList_->currentRow(), 0);
        // The current row's file number is read through FileNumberRole. With no current row, -1 is
        // used.
        diskPage_.number = current.isValid() ? current.data(FileNumberRole).toInt() : -1;
        break;
    }
    }
    if (descriptionShown_) {
        if (moved)
            placeDescriptionPanel();
        refillDescription();
    }
}

void MainWindow::onFocusChanged(QWidget* now)
{
    if (!now)
        return;
    // Focus in the results page only tells it whether its tree or its list has focus. Focus
    // elsewhere that is not one of the disk page's controls changes nothing.
    if (resultsPage_->owns(now))
        resultsPage_->noteFocus(now == resultsPage_->tree());
    else if (now == diskListPanel_->view())
        focusObject(PanelMode::DiskList);
    else if (now == folderTree_)
        focusObject(PanelMode::DiskTree);
    else if (fileList_->owns(now))
        focusObject(PanelMode::DiskFiles);
}

void MainWindow::onFileRowChanged(int row)
{
    const QModelIndex index = fileModel_->index(row, 0);
    // Moving the current file row always makes the file list the description's source, even
    // without focus.
    diskPage_.panelMode = PanelMode::DiskFiles;
    diskPage_.number = index.isValid() ? index.data(FileNumberRole).toInt() : -1;
    if (descriptionShown_) {
        placeDescriptionPanel();
        refillDescription();
    }
}

namespace {

// These two bits live in the kShowAddPanel setting, alongside any other bits it holds.
constexpr std::int32_t kDiskBrowserBit = 1;
constexpr std::int32_t kFoundPanelBit = 2;

} // namespace

void MainWindow::setDiskBrowserInCatalogue(bool on)
{
    // The inserted disk browser excludes the found panel. On the catalogue page it also excludes
    // the description.
    if (on) {
        showFoundPanelAction_->setChecked(false);
        if (descriptionShown_ && currentPageBit() == kCataloguePageBit)
            showDescriptionAction_->setChecked(false);
    }
    storeCataloguePanelBits();
    placeCataloguePanels();
}

void MainWindow::setResultsInCatalogue(bool on)
{
    if (on) {
        showAddPanelAction_->setChecked(false);
        if (descriptionShown_ && currentPageBit() == kCataloguePageBit)
            showDescriptionAction_->setChecked(false);
    }
    storeCataloguePanelBits();
    placeCataloguePanels();
}

// Only the two panel bits are rewritten, and other bits are kept. For example, 4 with the browser
// checked becomes 5.
void MainWindow::storeCataloguePanelBits()
{
    std::int32_t& bits = settings_[store::kShowAddPanel];
    bits = (bits & ~(kDiskBrowserBit | kFoundPanelBit)) | (showAddPanelAction_->isChecked() ? kDiskBrowserBit : 0)
           | (showFoundPanelAction_->isChecked() ? kFoundPanelBit : 0);
}

void MainWindow::placeCataloguePanels()
{
    QSplitter* column = themesPage_->panelSplitter();
    const bool cataloguePage = pages_->currentWidget() == themesPage_;
    const bool browser = cataloguePage && showAddPanelAction_->isChecked();
    const bool found = cataloguePage && showFoundPanelAction_->isChecked();
    // Heights kept as the user left them, for the next time and the next run.
    if (filesSplitter_->parentWidget() == column && filesSplitter_->isVisible())
        sizes_[store::kInsertedBrowserHeight] = filesSplitter_->height();
    if (resultsPage_->panel()->parentWidget() == column && resultsPage_->panel()->isVisible())
        sizes_[store::kInsertedResultsHeight] = resultsPage_->panel()->height();

    // The files splitter moves into the catalogue column, or back to the top of rightSplitter_
    // when it is not browsed there.
    if (browser && filesSplitter_->parentWidget() != column)
        column->addWidget(filesSplitter_);
    else if (!browser && filesSplitter_->parentWidget() != rightSplitter_)
        rightSplitter_->insertWidget(0, filesSplitter_);
    filesSplitter_->show();
    // The disk to browse is chosen above the tree there.
    diskChooser_->setVisible(browser || !showDiskListAction_->isChecked());

    if (found && resultsPage_->panel()->parentWidget() != column) {
        column->addWidget(resultsPage_->panel());
        resultsPage_->panel()->show();
    } else if (!found) {
        // When the found panel is not wanted, the results page takes its panel back.
        resultsPage_->restorePanel();
    }

    if (browser || found) {
        // The catalogue list keeps room above the panel.
        const int total = std::max(column->height(), 200);
        const int wanted = sizes_[browser ? store::kInsertedBrowserHeight : store::kInsertedResultsHeight];
        // The panel's height is clamped to at least 60 and at most the column minus 80. For
        // example, with a 500-pixel column and 600 wanted, it gets 420 and the first widget gets
        // 80.
        const int height = std::clamp(wanted, 60, std::max(total - 80, 60));
        QList<int> heights;
        for (int i = 0; i < column->count(); ++i) {
            QWidget* w = column->widget(i);
            // Inserted panels get the clamped height, the first widget gets the rest, and every
            // other widget gets 0.
            heights << (w == filesSplitter_ || w == resultsPage_->panel() ? height : i == 0 ? total - height : 0);
        }
        column->setSizes(heights);
    }
    // The top widget of rightSplitter_ takes any spare height.
    rightSplitter_->setStretchFactor(0, 1);
    updateSearchActions();
}

} // namespace verolith::ui
