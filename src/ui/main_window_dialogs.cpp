// The main window's dialogs and help: properties, group editor, options, tip of the
// day, the about box, and F1.

#include "ui/main_window.h"

#include "help/help_topics.h"
#include "platform/program_layout.h"
#include "store/disk_info.h"
#include "text/catalogue_name.h"
#include "ui/about_dialog.h"
#include "ui/description_panel.h"
#include "ui/disk_list_panel.h"
#include "ui/file_actions.h"
#include "ui/file_list_model.h"
#include "ui/file_list_pane.h"
#include "ui/folder_scan.h"
#include "ui/folder_tree_model.h"
#include "ui/group_editor_dialog.h"
#include "ui/help_system.h"
#include "ui/options_dialog.h"
#include "ui/properties_dialog.h"
#include "ui/search_results_page.h"
#include "ui/themes_page.h"
#include "ui/tips_dialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSet>
#include <QShortcut>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>

namespace verolith::ui {

namespace {

// Enter on a watched view runs a command (the disk list's properties).
// Enter on the list itself, as a shortcut of the list: a Return that an in-place
// editor lets through after committing a name never reaches it.
void onEnter(QAbstractItemView* view, std::function<void()> command)
{
    // Both the main Return key and the keypad Enter get a shortcut. Each shortcut is a child of
    // the view, so it lives as long as the view does. The WidgetShortcut context makes it fire
    // only while the view itself has focus, not when a child editor has it.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), view);
        shortcut->setContext(Qt::WidgetShortcut);
        QObject::connect(shortcut, &QShortcut::activated, view, command);
    }
}

// Files and folders below a folder node, itself not counted.
void countSubtree(const store::TDiskTreeNode& node, std::int64_t& files, std::int64_t& folders)
{
    // A negative file range counts as zero, so a folder with no files adds nothing. For example, a
    // folder with 3 files and two subfolders holding 2 files each gives files += 7 and folders +=
    // 2.
    files += std::max(node.info.FileRange.count(), 0);
    for (const auto& child : node.children) {
        ++folders;
        countSubtree(*child, files, folders);
    }
}

// Builds the properties object for one folder node. The name gets a leading backslash, and the
// path is the parent's path after a backslash, or a lone backslash when the node is the root. For
// example, node "docs" under root gets Name "\docs" and Path "\". The archive flag comes from the
// node's kind.
SelectedObject folderObject(const std::string& diskId, const store::TDiskTreeNode& node)
{
    SelectedObject object;
    object.info.DiskId = diskId;
    object.info.Name = "\\" + node.name;
    object.info.Path = node.parent ? "\\" + store::diskNodePath(*node.parent) : std::string("\\");
    object.info.Size = node.info.Size;
    object.info.Number = node.info.Number;
    object.archive = node.info.Kind == store::kArchiveFolder;
    return object;
}

} // namespace

// Creates help_ first, because the dialogs and help topics set up below and later all take it. The
// Properties and group-editor actions are shared by the menus, the toolbar and the disk list's
// context menu, so their shortcuts and states are the same everywhere.
void MainWindow::buildDialogActions(QMenu* fileMenu, QMenu* serviceMenu, QMenu* helpMenu, QToolBar* tools)
{
    help_ = new HelpSystem(platform::helpFolder(platform::currentLayout()), this);
    installDialogHelp(*help_);
    setHelpTopic(pages_->widget(0), help::kBrowseTopic);
    setHelpTopic(diskListPanel_->findChild<QComboBox*>(QStringLiteral("CDGroups_Cb")), help::kGroupsEditorTopic);

    auto* properties = new QAction(
        QIcon::fromTheme(QStringLiteral("document-properties"), style()->standardIcon(QStyle::SP_FileDialogInfoView)),
        QStringLiteral("Свойства"), this);
    properties->setObjectName(QStringLiteral("Property_TBtn"));
    properties->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
    properties->setToolTip(QStringLiteral("Свойства объекта"));
    connect(properties, &QAction::triggered, this, &MainWindow::showProperties);
    // Inserting before the first existing action puts Properties at the top of the File menu. On
    // an empty menu, value(0) yields null and the action is appended.
    fileMenu->insertAction(fileMenu->actions().value(0), properties);
    propertiesAction_ = properties;

    auto* options = serviceMenu->addAction(
        QIcon::fromTheme(QStringLiteral("preferences-system"), style()->standardIcon(QStyle::SP_ComputerIcon)),
        QStringLiteral("Настройка"), this, &MainWindow::showOptions);
    options->setObjectName(QStringLiteral("Options_TBtn"));
    options->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    options->setToolTip(QStringLiteral("Настройки"));
    auto* groups = serviceMenu->addAction(
        QIcon::fromTheme(QStringLiteral("view-list-tree"), style()->standardIcon(QStyle::SP_FileDialogListView)),
        QStringLiteral("Редактор групп"), this, &MainWindow::editGroups);
    groups->setObjectName(QStringLiteral("EditCDGroups_TBtn"));
    groups->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    groups->setToolTip(QStringLiteral("Вызов диалога редактирования групп дисков"));

    QAction* contents = helpMenu->addAction(QStringLiteral("Справка по Verolith"), this,
                                            [this] { help_->showTopic(help::kGettingStartedTopic); });
    contents->setObjectName(QStringLiteral("Help_MMenuIt"));
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    helpMenu->addAction(QStringLiteral("Совет дня"), this, &MainWindow::showTips)
        ->setObjectName(QStringLiteral("TipsOfDay_MenuIt"));
    helpMenu->addAction(QStringLiteral("О программе"), this, [this] { AboutDialog(this).exec(); })
        ->setObjectName(QStringLiteral("About_MMenuIt"));

    // The folder scan reuses this window's disk properties dialog for a given disk id.
    folderScan_->setPropertiesCommand([this](const std::string& diskId) { showDiskProperties(diskId); });

    tools->addSeparator();
    tools->addAction(properties);
    tools->addAction(groups);
    tools->addAction(options);

    // The disk list's own menu holds the commands that act on a disk.
    QTreeView* disksView = diskListPanel_->view();
    disksView->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* diskMenu = new QMenu(this);
    diskMenu->setObjectName(QStringLiteral("DiscContextMenu_Popup"));
    diskMenu->addAction(properties);
    diskMenu->addAction(groups);
    diskMenu->addAction(findAction_);
    diskMenu->addAction(QStringLiteral("Проверить диск"), this, &MainWindow::verifySelectedDisk)
        ->setObjectName(QStringLiteral("VerifyDisk_MenuIt"));
    diskMenu->addSeparator();
    // Here the command is plainly "Удалить": the menu is the disk's own.
    diskMenu->addAction(QStringLiteral("Удалить"), this, &MainWindow::deleteSelectedDisk)
        ->setObjectName(QStringLiteral("DeleteDisc_MenuIt"));
    // Focus moves to the disk list before the menu opens, so that Properties and the other shared
    // commands act on the disk panel's selection. The click point comes in viewport coordinates
    // and is mapped to the screen for popup.
    connect(disksView, &QWidget::customContextMenuRequested, this, [this, disksView, diskMenu](const QPoint& at) {
        focusObject(PanelMode::DiskList);
        diskMenu->popup(disksView->viewport()->mapToGlobal(at));
    });

    // Enter and a double click in the disk list show the disk's properties; on a file
    // row they open the file when its medium is at hand.
    QTreeView* diskList = diskListPanel_->view();
    onEnter(diskList, [this] {
        focusObject(PanelMode::DiskList);
        showProperties();
    });
    connect(diskList, &QAbstractItemView::doubleClicked, this, [this] {
        focusObject(PanelMode::DiskList);
        showProperties();
    });
    // The file panel is marked as the focused object before the row is activated, so that
    // activateFileRow works on the file list's rows.
    connect(fileList_, &FileListPane::fileRowActivated, this, [this] {
        focusObject(PanelMode::DiskFiles);
        activateFileRow();
    });
}

// firstRun_ is cleared before the help opens, so the getting-started topic shows only once per
// window. Tips follow whenever the setting is on.
void MainWindow::startupDialogs()
{
    if (firstRun_) {
        firstRun_ = false;
        help_->showTopic(help::kGettingStartedTopic);
    }
    if (settings_.isOn(store::kShowTips))
        showTips();
}

// Gathers what the focused panel points at for the properties dialog. With no disk loaded, the
// result is empty. In tree mode, it holds the tree's current folder, counted as one folder plus
// everything beneath it. Otherwise it holds the file list's selected rows in ascending order, with
// folders and files counted separately.
FileSelection MainWindow::focusedFiles() const
{
    FileSelection selection;
    if (loadedDiskId_.empty())
        return selection;
    if (diskPage_.panelMode == PanelMode::DiskTree) {
        if (const store::TDiskTreeNode* node = treeModel_->node(folderTree_->currentIndex())) {
            selection.objects.push_back(folderObject(loadedDiskId_, *node));
            selection.folders = 1;
            countSubtree(*node, selection.files, selection.folders);
        }
        return selection;
    }
    // selectedIndexes returns one index per selected cell. Without the set, a row spanning several
    // columns would be taken several times.
    QSet<int> rows;
    if (QAbstractItemView* view = fileList_->activeView()) {
        for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
            rows.insert(index.row());
        // The row under the cursor counts when nothing is selected around it.
        if (rows.isEmpty() && view->currentIndex().isValid())
            rows.insert(view->currentIndex().row());
    }
    // Sorting keeps the objects in the list's row order, whatever order the set iterates in.
    std::vector<int> ordered(rows.begin(), rows.end());
    std::sort(ordered.begin(), ordered.end());
    const int current = fileList_->activeView() ? fileList_->activeView()->currentIndex().row() : -1;
    // Every file object of the list shares the shown folder's path. The path is empty when no
    // folder is shown.
    const std::string folderPath = shownFolder_ ? "\\" + store::diskNodePath(*shownFolder_) : std::string();
    for (int row : ordered) {
        // Set before the push, objects.size() is the index that this row's object is about to get.
        if (row == current)
            selection.focused = selection.objects.size();
        const auto found = fileModel_->rowAt(row);
        if (found.node) {
            selection.objects.push_back(folderObject(loadedDiskId_, *found.node));
            ++selection.folders;
            countSubtree(*found.node, selection.files, selection.folders);
        } else if (found.file) {
            SelectedObject object;
            object.info.DiskId = loadedDiskId_;
            object.info.Name = found.file->Name;
            object.info.Path = folderPath;
            object.info.Size = found.file->Size;
            object.info.Date = found.file->Date;
            object.info.Number = found.file->Number;
            selection.objects.push_back(std::move(object));
            ++selection.files;
        }
    }
    return selection;
}

// fileTarget yields a disk id when the disk list has focus; otherwise it yields the focused
// panel's selection. Nothing opens for an empty selection. The description panel is refilled after
// the dialog closes.
void MainWindow::showProperties()
{
    // The disk list in focus gives its selected disk.
    const FileTarget target = fileTarget();
    if (!target.diskId.empty()) {
        showDiskProperties(target.diskId);
        return;
    }
    const FileSelection& selection = target.selection;
    if (selection.objects.empty())
        return;
    PropertiesDialog dialog(
        {paths_.dataFolder, &disks_, [this] { return lockCatalogue(); }, &icons_, &types_, &settings_, help_}, this);
    dialog.showFiles(selection);
    dialog.exec();
    refillDescription();
}

// The disk is looked up again by id after the dialog closes, because its record may be gone. If
// so, nothing is refreshed. When the dialog is cancelled, the list and the chooser stay as they
// were.
void MainWindow::showDiskProperties(const std::string& diskId)
{
    PropertiesDialog dialog(
        {paths_.dataFolder, &disks_, [this] { return lockCatalogue(); }, &icons_, &types_, &settings_, help_}, this);
    dialog.showDisk(diskId);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    store::TCDInfo* disk = store::findDiskById(disks_, diskId);
    if (!disk)
        return;
    const auto description = store::loadCDInfo(paths_.dataFolder, *disk);
    if (!accepted)
        return;
    // The row is read before refill so the fallback below can use the old position. For example,
    // row 5 leaving the group selects row 4, and row 0 stays at 0 through clamp.
    const int row = diskListPanel_->rowOf(diskId);
    diskListPanel_->refill();
    fillDiskChooser();
    if (diskId == loadedDiskId_) {
        treeModel_->setRootCaption(text::displayText(disk->Name));
        diskInfoMemo_->setPlainText(description ? descriptionDisplayText(*description, false) : QString());
    }
    // A disk taken out of the shown group leaves the row before it selected.
    if (!diskListPanel_->selectDisk(diskId) && diskListPanel_->rowCount() > 0)
        diskListPanel_->selectRow(std::clamp(row - 1, 0, diskListPanel_->rowCount() - 1));
}

// The editor is created once and reused, and it gets diskListState_.mark. The edit is applied only
// when the dialog is accepted and the mark then equals kGroupsChanged. The result is taken before
// locking, and lockCatalogue may reload disks_ first, so the edit is applied to the reloaded list.
// Without the lock, the edit is dropped.
void MainWindow::editGroups()
{
    if (!groupEditor_)
        groupEditor_ = new GroupEditorDialog(diskListState_.mark, icons_, help_, this);
    groupEditor_->setGridLines(settings_.isOn(store::kShowCDListGrid));
    groupEditor_->setTwoColorMode(settings_.isOn(store::kTwoColorMode));
    groupEditor_->loadGroup(disks_, diskListPanel_->selectedGroup());
    if (groupEditor_->exec() != QDialog::Accepted || diskListState_.mark != kGroupsChanged)
        return;
    const GroupEditResult result = groupEditor_->result();
    auto lock = lockCatalogue();
    if (!lock)
        return;
    applyGroupEdit(disks_, result);
    // A failed write is reported, but the edited groups stay in memory and are shown below.
    if (store::saveDiskList(*lock, disks_) == store::SaveStatus::WriteFailed)
        QMessageBox::critical(
            this, QString::fromLatin1(kApplicationTitle),
            QStringLiteral("Не удалось записать список дисков %1")
                .arg(QString::fromStdString((paths_.dataFolder / store::kDiskListFileName).string())));
    // The edit is taken over: the list filled again marks it changed, nothing pending.
    diskListState_.mark = DiskListState::ListChanged;
    // The group shown before stays shown when it still exists ("Все" otherwise).
    diskListPanel_->reloadGroups();
    fillDiskChooser();
}

// The options dialog is created once. Its callback runs optionsApplied, which saves and applies
// the settings.
void MainWindow::showOptions()
{
    if (!options_)
        options_ = new OptionsDialog(
            settings_, [this] { optionsApplied(); }, help_, this);
    options_->exec();
}

// Copies each page's current view style into the settings, so a save writes the styles in use
// rather than the ones loaded at start.
void MainWindow::keepViewStyles()
{
    settings_[store::kBrowseViewStyle] = viewStyleSetting(fileList_->viewStyle());
    settings_[store::kThemesViewStyle] = viewStyleSetting(themesPage_->viewStyle());
    settings_[store::kFindViewStyle] = viewStyleSetting(resultsPage_->viewStyle());
}

// The styles are kept before saving so the file holds them. The settings are applied even when the
// file could not be written. The shown folder is filled again so the file list reflects the new
// options.
void MainWindow::optionsApplied()
{
    keepViewStyles();
    const auto saved = store::saveSettings(settings_, paths_.programFolder, paths_.dataFolder);
    if (!saved.settingsFileWritten)
        QMessageBox::critical(
            this, QString::fromLatin1(kApplicationTitle),
            QStringLiteral(
                "Ошибка сохранения настроек программы\r\nНельзя записать на защищённое от записи устройство"));
    applySettings(false);
    if (shownFolder_)
        showFolder(shownFolder_);
    update();
}

// The tips dialog is created on first use and reused afterwards. It shares settings_, which holds
// the kShowTips switch that startupDialogs reads.
void MainWindow::showTips()
{
    if (!tips_)
        tips_ = new TipsDialog(settings_, help_, this);
    tips_->exec();
}

} // namespace verolith::ui
