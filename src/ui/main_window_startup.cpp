// Start-up, settings and closing of the main window.

#include "ui/main_window.h"

#include "platform/placement_store.h"
#include "store/catalogue_conversion.h"
#include "store/catalogue_location.h"
#include "store/disk_commit.h"
#include "store/disk_id.h"
#include "store/disk_indexes.h"
#include "ui/description_panel.h"
#include "ui/disk_list_panel.h"
#include "ui/drive_watcher.h"
#include "ui/file_actions.h"
#include "ui/file_list_pane.h"
#include "ui/folder_scan.h"
#include "ui/search_results_page.h"
#include "ui/themes_page.h"
#include "ui/themes_tree_view.h"
#include "ui/tree_line_style.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>

namespace verolith::ui {

bool MainWindow::initialize()
{
    setStatus(StatusPanel::Message, QStringLiteral("Инициализация переменных"));
    fileActions_->setTemporaryFolder(store::resetTemporaryFolder(paths_.systemTemp));
    const auto prepared = store::prepareDataFolder(paths_.dataFolder);
    if (prepared.status != store::DataFolderStatus::Ready)
        return false;
    firstRun_ = prepared.firstRun;
    QDir::setCurrent(QString::fromStdString(paths_.dataFolder.string()));
    setStatus(StatusPanel::Message, QStringLiteral("Инициализация настроек"));
    settings_ = store::initSettings(paths_.programFolder, paths_.dataFolder, paths_.documentsFolder);
    applySettings(true);
    setStatus(StatusPanel::Message, {});
    return true;
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (activationPending_) {
        activationPending_ = false;
        QTimer::singleShot(0, this, [this] {
            loadCatalogue();
            startupDialogs();
        });
    }
}

void MainWindow::loadCatalogue()
{
    if (catalogueLoaded_)
        return;
    catalogueLoaded_ = true;
    activationPending_ = false;
    setStatus(StatusPanel::Message, QStringLiteral("Загрузка списка дисков"));
    diskListPanel_->view()->setFocus();
    setEnabled(false);
    QApplication::processEvents();

    // Another program may be writing right now: then the list is only read, and the
    // clean-up and any conversion wait for a start that can take the lock.
    auto lock = writeAccess_.tryAcquire();
    bool converting = lock && store::needsConversion(settings_.baseVersion);
    // The painting below lets the window's own events through: none may reload the
    // list being loaded.
    readingCatalogue_ = true;
    // The count of disks read, painted now and then: a long list keeps the window alive.
    QElapsedTimer sincePaint;
    sincePaint.start();
    const auto diskRead = [this, &sincePaint](std::size_t count) {
        // The panel is cleared once the list is in: only the counts painted are set.
        if (sincePaint.elapsed() < 100)
            return;
        setStatus(StatusPanel::Message, QStringLiteral("Загружено дисков - %1").arg(count));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sincePaint.restart();
    };
    const store::LoadResult loaded =
        lock ? (store::removeInterruptedWriteLeftovers(*lock), store::loadDiskList(*lock, disks_, converting, diskRead))
             : store::readDiskList(paths_.dataFolder, disks_, diskRead);
    if (loaded.status != store::LoadStatus::Loaded) {
        // Nothing is written over a list that could not be read (it stays unloaded).
        converting = false;
        lock.reset();
        setStatus(StatusPanel::Activity, QStringLiteral("Не удалось прочитать список дисков CD.lst"));
    } else if (!lock) {
        setStatus(StatusPanel::Activity, kOtherWriterStatus);
    }
    if (converting) {
        const int count = static_cast<int>(disks_.disks.size());
        showStatusProgress(0, count, QStringLiteral(" Загрузка базы: дисков 0 из %1").arg(count));
        store::convertCatalogue(paths_.dataFolder, disks_, [this](int done, int total) {
            // The label names the disk just converted by its place from 0; the bar counts it done.
            showStatusProgress(done, total,
                               QStringLiteral(" Конвертирование базы: дисков %1 из %2").arg(done - 1).arg(total));
            QApplication::processEvents();
        });
        showStatusProgress(-1, 0, {});
    }
    readingCatalogue_ = false;
    if (lock) {
        settings_.baseVersion = store::kCurrentBaseVersion;
        // A failure here is told when the settings are saved on closing.
        static_cast<void>(store::saveSettings(settings_, paths_.programFolder, paths_.dataFolder));
    }
    for (auto& disk : disks_.disks)
        if (auto folder = store::diskFolderPath(paths_.dataFolder, disk->DiskId))
            store::loadDiskIndexes(*folder, disk->IcoIndex, disk->DescrIndex);
    lock.reset();
    diskListPanel_->setDiskList(&disks_);
    loadUserCatalogue();
    setStatus(StatusPanel::Message, {});
    setEnabled(true);
    // A disc already in a drive is offered at the first reading.
    setStatus(StatusPanel::Drive, QStringLiteral("Нет диска"));
    watcher_->start();
    watcher_->pollNow();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Disks another program stored while the window was in the background show when
    // the user comes back to it.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !catalogueLoaded_ || readingCatalogue_
        || folderScan_->running() || !store::diskListChangedOnDisk(paths_.dataFolder, disks_))
        return;
    if (auto lock = writeAccess_.tryAcquire(); lock && store::reloadIfChanged(*lock, disks_))
        diskListReloaded();
}

void MainWindow::showStatusProgress(int done, int total, const QString& text)
{
    auto* bar = statusBar()->findChild<QProgressBar*>(QStringLiteral("StatusProgress"));
    if (done < 0) {
        delete bar;
        return;
    }
    if (!bar) {
        bar = new QProgressBar(statusBar());
        bar->setObjectName(QStringLiteral("StatusProgress"));
        bar->setStyleSheet(QStringLiteral("QProgressBar { color: white; font-weight: bold; font-size: 12px; }"));
        bar->setAlignment(Qt::AlignCenter);
        auto panel = [this](StatusPanel p) { return statusPanels_[static_cast<size_t>(p)]; };
        bar->setGeometry(panel(StatusPanel::DiskCount)->width() + panel(StatusPanel::Drive)->width() + 2, 2,
                         std::max(panel(StatusPanel::Message)->width() - 2, 100), 15);
    }
    bar->setRange(0, total);
    bar->setValue(done);
    bar->setFormat(text);
    // Shown only with its text: never a bare percentage first.
    bar->show();
    // Painted at once: the work it follows runs on this thread.
    bar->repaint();
}

void MainWindow::applySettings(bool applyViews)
{
    const bool grid = settings_.isOn(store::kShowFilePanelGrid);
    const bool rowSelect = settings_.isOn(store::kFilePanelRowSelect);
    const bool twoColor = settings_.isOn(store::kTwoColorMode);
    const bool treeLines = settings_.isOn(store::kFileTreeGrid);
    diskListPanel_->setGridLines(settings_.isOn(store::kShowCDListGrid));
    diskListPanel_->setTwoColorMode(twoColor);
    // The lists and trees of every page follow the same settings.
    for (FileListPane* files : {fileList_, themesPage_->files()}) {
        files->setGridLines(grid);
        files->setRowSelect(rowSelect);
        files->setTwoColorMode(twoColor);
    }
    resultsPage_->setListLook(grid, twoColor, rowSelect);
    for (QTreeView* tree : {folderTree_, static_cast<QTreeView*>(themesPage_->treeView()), resultsPage_->tree()})
        setTreeLines(tree, treeLines);
    fileList_->setThumbnailSide(settings_.thumbnails.viewSize, settings_.thumbnails.interpolate);
    themesPage_->setThumbnailSide(settings_.thumbnails.viewSize, settings_.thumbnails.interpolate);
    resultsPage_->setThumbnailSide(settings_.thumbnails.viewSize, settings_.thumbnails.interpolate);
    tiles_.reset();
    if (!applyViews)
        return;
    themesPage_->setViewStyle(viewStyleFromSetting(settings_[store::kThemesViewStyle]));
    resultsPage_->setViewStyle(viewStyleFromSetting(settings_[store::kFindViewStyle]));
    fileList_->setViewStyle(viewStyleFromSetting(settings_[store::kBrowseViewStyle]));
    viewActions_[static_cast<size_t>(pageViewStyle())]->setChecked(true);
    updateViewStyleButton(nextViewStyle(pageViewStyle()));
    // The disk page is page 0: its bit of the description setting.
    showDescriptionAction_->setChecked((settings_[store::kShowDescription] & kDiskPageBit) != 0);
    setDescriptionShown(showDescriptionAction_->isChecked());
    themesPage_->setDescriptionShown((settings_[store::kShowDescription] & kCataloguePageBit) != 0);
    showDiskListAction_->setChecked(settings_.isOn(store::kShowDiskList));
    setDiskListShown(showDiskListAction_->isChecked());
    setResultsTreeMode((settings_[store::kShowAddPanel] & 4) != 0);
    // The panels of the catalogue page: the disk browser wins when both bits are set.
    const std::int32_t panelBits = settings_[store::kShowAddPanel];
    showFoundPanelAction_->setChecked((panelBits & 2) != 0 && (panelBits & 1) == 0);
    showAddPanelAction_->setChecked((panelBits & 1) != 0);
}

void MainWindow::readWindowPlacement()
{
    const store::StoredPlacement stored = platform::readWindowPlacement(placement_);
    const QRect screen =
        QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const store::WindowGeometry fitted = store::fitToScreen(stored.geometry, screen.width(), screen.height());
    setGeometry(screen.x() + fitted.left, screen.y() + fitted.top, fitted.width, fitted.height);
    if (stored.maximized == 1)
        setWindowState(windowState() | Qt::WindowMaximized);
    store::applyComponentSizes(stored.componentsSize, sizes_);
    applyComponentSizes();
}

void MainWindow::applyComponentSizes()
{
    const int total = std::max(width(), 400);
    diskListSplitter_->setSizes({sizes_[store::kDiskListWidth], total - sizes_[store::kDiskListWidth]});
    filesSplitter_->setSizes({sizes_[store::kDiskTreeWidth], total});
    placeDescriptionPanel();
}

void MainWindow::collectComponentSizes()
{
    if (diskListPanel_->isVisible())
        sizes_[store::kDiskListWidth] = diskListPanel_->width();
    sizes_[store::kDiskTreeWidth] = filesSplitter_->sizes().value(0, sizes_[store::kDiskTreeWidth]);
    const QList<int> heights = rightSplitter_->sizes();
    if (diskDescrGroup_->isVisible())
        diskDescriptionHeight_ = heights.value(1, diskDescriptionHeight_);
    if (descriptionPanel_->isVisible())
        sizes_[store::kDescriptionHeight] = heights.value(2, sizes_[store::kDescriptionHeight]);
}

bool MainWindow::saveOnClose()
{
    collectComponentSizes();
    keepViewStyles();
    const auto saved = store::saveSettings(settings_, paths_.programFolder, paths_.dataFolder);
    if (!saved.settingsFileWritten) {
        QMessageBox::critical(
            this, QString::fromLatin1(kApplicationTitle),
            QStringLiteral(
                "Ошибка сохранения настроек программы\r\nНельзя записать на защищённое от записи устройство"));
        return false;
    }
    const bool maximized = isMaximized();
    const QRect frame = maximized ? normalGeometry() : geometry();
    // The placement is a convenience: a store that cannot be written costs only that.
    static_cast<void>(platform::writeWindowPlacement(placement_, {frame.x(), frame.y(), frame.width(), frame.height()},
                                                     maximized, sizes_));
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A change waiting for the catalogue handles events: it ends before the window does.
    if (writeAccess_.waiting()) {
        event->ignore();
        return;
    }
    if (folderScan_->running()) {
        if (!folderScan_->askStop()) {
            event->ignore();
            return;
        }
        folderScan_->finishNow();
    }
    if (catalogueLoaded_) {
        writeAccess_.finishNameIndex();
        saveUserCatalogue();
        saveOnClose();
    }
    event->accept();
}

} // namespace verolith::ui
