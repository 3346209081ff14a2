// The file actions of the disk page: the commands of the menu "Файл" and of the context
// menu over file rows and folder nodes, double-click or Enter on a file row, and
// dragging rows out to other programs.

#include "ui/main_window.h"

#include "store/disk_id.h"
#include "ui/disk_list_panel.h"
#include "ui/disk_rows_mime.h"
#include "ui/drive_watcher.h"
#include "ui/file_actions.h"
#include "ui/file_list_pane.h"
#include "ui/folder_tree_model.h"
#include "ui/search_results_page.h"
#include "ui/themes_page.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeView>

namespace verolith::ui {

// A disc's mount point is found by deriving a disk id from each drive's volume serial and
// comparing it with diskId. Drives with no disc, no mount point or serial 0 are skipped. nullopt
// means no drive holds that disk now.
std::optional<std::filesystem::path> MainWindow::discRoot(const std::string& diskId) const
{
    // The watcher's last reading, at most a second old: asking the drives here would
    // hold the window while a drive spins up.
    for (const DriveState& state : watcher_->states())
        if (state.disc && state.disc->mountPoint && state.disc->volume.serial != 0
            && store::diskIdFromSerial(state.disc->volume.serial) == diskId)
            return state.disc->mountPoint;
    return std::nullopt;
}

void MainWindow::buildFileActions(QMenu* fileMenu)
{
    // FileActions gets the data folder, a default second field, the disks list and discRoot. It
    // resolves files on a medium only through discRoot.
    fileActions_ =
        new FileActions({paths_.dataFolder, {}, &disks_, [this](const std::string& id) { return discRoot(id); }}, this);
    connect(fileActions_, &FileActions::thumbnailProgress, this, [this](int saved, int total) {
        showStatusProgress(saved, total, QStringLiteral(" Сохранение эскизов %1/%2").arg(saved).arg(total));
    });

    // The helper builds an action tied to one FileCommands flag, given as a member pointer such as
    // &FileCommands::copy. The command then runs only when that flag is set for the target at
    // trigger time.
    auto add = [this](const char* name, const QString& caption, bool FileCommands::*allowed,
                      std::function<void(const FileTarget&)> command) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, allowed, command] {
            // A shortcut acts without a menu having opened: the state is worked out now,
            // leaving the commands enabled for the next shortcut.
            const FileTarget target = fileTarget();
            if (fileActions_->commands(target).*allowed)
                command(target);
        });
        return action;
    };
    openAction_ = add("Open_MenuIt", QStringLiteral("Открыть"), &FileCommands::open,
                      [this](const FileTarget& target) { fileActions_->open(target.selection); });
    // "Проводник" is allowed under the same flag as "Открыть".
    exploreAction_ = add("Explorer_MenuIt", QStringLiteral("Проводник"), &FileCommands::open,
                         [this](const FileTarget& target) { fileActions_->explore(target.selection); });
    copyAction_ = add("CopyTo_MenuIt", QStringLiteral("Копировать..."), &FileCommands::copy,
                      [this](const FileTarget& target) { fileActions_->copy(target.selection, target.copyBelow); });
    copyAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    saveThumbnailsAction_ = add("SaveTmb_MenuIt", QStringLiteral("Сохранить эскизы..."), &FileCommands::thumbnail,
                                [this](const FileTarget& target) { fileActions_->saveThumbnails(target.selection); });
    // Removes catalogue files or nodes: the user's catalogue only.
    deleteFilesAction_ = new QAction(QStringLiteral("Удалить"), this);
    deleteFilesAction_->setObjectName(QStringLiteral("DelFiles_MenuIt"));
    // Deleting works only on the catalogue page. On any other page the action does nothing.
    connect(deleteFilesAction_, &QAction::triggered, this, [this] {
        if (pages_->currentWidget() == themesPage_)
            themesPage_->deleteFocused();
    });

    // The four commands go, in order, before the menu's second item, followed by a separator. If
    // the menu has fewer than two items, value gives null and they are appended.
    QAction* after = fileMenu->actions().value(1);
    for (QAction* action : {openAction_, exploreAction_, copyAction_, saveThumbnailsAction_})
        fileMenu->insertAction(after, action);
    fileMenu->insertSeparator(after);
    // Opening the menu enables each command according to the current target, so the menu shows
    // real state.
    connect(fileMenu, &QMenu::aboutToShow, this, &MainWindow::updateFileCommands);
    // Shortcuts of disabled commands never fire: once a menu is closed the commands
    // are enabled again and each decides when it runs.
    auto enableAll = [this] {
        for (QAction* action : {openAction_, exploreAction_, copyAction_, saveThumbnailsAction_})
            action->setEnabled(true);
    };
    connect(fileMenu, &QMenu::aboutToHide, this, enableAll);

    // One context menu serves the disk page views, the results page and the catalogue page. The
    // properties command stands at its top.
    filesMenu_ = new QMenu(this);
    filesMenu_->setObjectName(QStringLiteral("FilesMenu_Popup"));
    filesMenu_->addAction(propertiesAction_);
    filesMenu_->addSeparator();
    for (QAction* action : {openAction_, exploreAction_, copyAction_, deleteFilesAction_, saveThumbnailsAction_})
        filesMenu_->addAction(action);
    connect(filesMenu_, &QMenu::aboutToHide, this, enableAll);
    auto popUp = [this](const QPoint& globalPos) {
        // The commands are updated before the popup so its items match the row under the cursor.
        updateFileCommands();
        filesMenu_->popup(globalPos);
    };
    connect(resultsPage_, &SearchResultsPage::filesMenuRequested, this, popUp);
    connect(themesPage_, &ThemesPage::filesMenuRequested, this, popUp);
    connect(resultsPage_, &SearchResultsPage::fileRowActivated, this, &MainWindow::activateFileRow);
    connect(resultsPage_, &SearchResultsPage::dragRequested, this, [this] { startDrag(resultsDragData()); });
    connect(themesPage_, &ThemesPage::dragRequested, this, [this] { startDrag(catalogueDragData()); });
    connect(themesPage_, &ThemesPage::fileRowActivated, this, &MainWindow::activateFileRow);

    // The folder tree and the file list's two child views, named CDFiles and CDFilesIcons, open
    // the shared menu at the clicked item.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(folderTree_),
                                    fileList_->findChild<QAbstractItemView*>(QStringLiteral("CDFiles")),
                                    fileList_->findChild<QAbstractItemView*>(QStringLiteral("CDFilesIcons"))}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { showFilesMenu(view, at); });
    }
    connect(fileList_, &FileListPane::dragRequested, this, [this] { startFileDrag(PanelMode::DiskFiles); });
    // The tree's viewport is filtered so that dragging a node can start a file drag (see
    // eventFilter).
    folderTree_->viewport()->installEventFilter(this);
}

void MainWindow::showFilesMenu(QWidget* widget, const QPoint& at)
{
    auto* view = static_cast<QAbstractItemView*>(widget);
    const QModelIndex index = view->indexAt(at);
    // Over empty space no menu opens.
    if (!index.isValid())
        return;
    if (view == folderTree_) {
        // A right click on a node selects it first.
        folderTree_->setCurrentIndex(index);
        folderTree_->setFocus();
        focusObject(PanelMode::DiskTree);
    } else {
        // A right click on an unselected row selects it alone. On a row already selected, only the
        // current index moves (NoUpdate), so a multi-row selection stays the command's target.
        if (!view->selectionModel()->isSelected(index))
            view->setCurrentIndex(index);
        else
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        focusObject(PanelMode::DiskFiles);
    }
    updateFileCommands();
    // The point is in viewport coordinates, as customContextMenuRequested gives it, so it is
    // mapped from the viewport.
    filesMenu_->popup(view->viewport()->mapToGlobal(at));
}

// The target follows the page shown. The results page gives its selection, disk id and folder to
// copy below. The catalogue page gives its own target. In disk-list mode only the selected disk id
// is set; otherwise the focused files are used.
FileTarget MainWindow::fileTarget() const
{
    FileTarget target;
    if (resultsPageShown()) {
        target.selection = resultsPage_->selection(target.diskId);
        target.copyBelow = resultsPage_->selectedFolder();
    } else if (pages_->currentWidget() == themesPage_) {
        target = themesPage_->fileTarget();
    } else if (diskPage_.panelMode == PanelMode::DiskList) {
        target.diskId = diskListPanel_->selectedDiskId();
    } else {
        target.selection = focusedFiles();
    }
    return target;
}

void MainWindow::updateFileCommands()
{
    const FileCommands commands = fileActions_->commands(fileTarget());
    openAction_->setEnabled(commands.open);
    exploreAction_->setEnabled(commands.open);
    copyAction_->setEnabled(commands.copy);
    saveThumbnailsAction_->setEnabled(commands.thumbnail);
    // Delete is enabled only on the catalogue page, and only when that page says its focused item
    // may go.
    deleteFilesAction_->setEnabled(pages_->currentWidget() == themesPage_ && themesPage_->mayDeleteFocused());
}

void MainWindow::activateFileRow()
{
    // Double-click or Enter opens the file when the open command is allowed for the target, and
    // otherwise shows the properties.
    const FileTarget target = fileTarget();
    // A disc that no drive holds, or an archive kept in the user's catalogue, shows its
    // record instead.
    if (fileActions_->commands(target).open)
        fileActions_->open(target.selection);
    else
        showProperties();
}

// For the tree's viewport, a left press on a node records the point, and (-1,-1) means no pending
// drag. Moving with the left button held at least startDragDistance away selects the pressed node
// and starts the drag. For example, a press at (10,10) and a move to (14,17) is a Manhattan length
// of 11. With a distance of 10 that starts a drag, and the event is consumed.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != folderTree_->viewport())
        return QMainWindow::eventFilter(watched, event);
    // The cast happens before the type check, but the event is used as a mouse event only after
    // its type is known to be one.
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        treePressedAt_ =
            folderTree_->indexAt(mouse->position().toPoint()).isValid() ? mouse->position().toPoint() : QPoint(-1, -1);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        treePressedAt_ = {-1, -1};
    } else if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton) && treePressedAt_.x() >= 0
               && (mouse->position().toPoint() - treePressedAt_).manhattanLength()
                      >= QApplication::startDragDistance()) {
        folderTree_->setCurrentIndex(folderTree_->indexAt(treePressedAt_));
        treePressedAt_ = {-1, -1};
        startFileDrag(PanelMode::DiskTree);
        return true;
    }
    return false;
}

std::unique_ptr<QMimeData> MainWindow::fileDragData(PanelMode from) const
{
    FileTarget target;
    target.selection = focusedFiles();
    // A drag from the tree with a folder shown carries just that folder's node number on the
    // loaded disk. Otherwise the disk page's selection is used, if any.
    const std::optional<DiskRows> rows = from == PanelMode::DiskTree && shownFolder_
                                             ? DiskRows{loadedDiskId_, {}, {shownFolder_->info.Number}}
                                             : diskPageSelection();
    return pageDragData(target, rows ? encodeDiskRows(*rows) : nullptr);
}

std::unique_ptr<QMimeData> MainWindow::pageDragData(const FileTarget& target, QMimeData* rows) const
{
    // The rows data is owned from here on, so it is freed on every return path, including the
    // early ones.
    const std::unique_ptr<QMimeData> ownRows(rows);
    // An empty selection gives no drag, even when rows are present.
    if (target.selection.objects.empty())
        return nullptr;
    // Other programs get the files when the medium is at hand; the user's catalogue takes
    // the rows whether it is or not.
    std::unique_ptr<QMimeData> mime(fileActions_->commands(target).open ? fileActions_->dragData(target.selection)
                                                                        : new QMimeData);
    // The row formats are added to whatever the file data holds. The result is null only when
    // neither part gave any format.
    if (ownRows)
        for (const QString& format : ownRows->formats())
            mime->setData(format, ownRows->data(format));
    if (mime->formats().isEmpty())
        return nullptr;
    return mime;
}

std::unique_ptr<QMimeData> MainWindow::resultsDragData() const
{
    // Also from inside the catalogue page: the results' own selection.
    FileTarget target;
    // The disk id is filled in by selection() through its reference argument.
    target.selection = resultsPage_->selection(target.diskId);
    return pageDragData(target, resultsPage_->foundRowsData());
}

std::unique_ptr<QMimeData> MainWindow::catalogueDragData() const
{
    return pageDragData(themesPage_->fileTarget(), nullptr);
}

void MainWindow::startDrag(std::unique_ptr<QMimeData> mime)
{
    if (!mime)
        return;
    // QDrag takes ownership of the mime data. exec returns once the drop ends, and only a copy is
    // offered.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime.release());
    drag->exec(Qt::CopyAction);
}

void MainWindow::startFileDrag(PanelMode from)
{
    // Focusing the source first makes focusedFiles and the description follow the panel that is
    // dragged from.
    focusObject(from);
    startDrag(fileDragData(from));
}

} // namespace verolith::ui
