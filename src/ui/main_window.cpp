/*
 * Builds the main window's widgets, menus, tool bar and status bar, and tears them down in a safe
 * order. The constructor without drives delegates to the full one with a shared empty drive set.
 * The full constructor creates the models before buildLayout, because the views are handed them.
 * It then runs buildThemesPage and connectFolderScan before buildActions, which uses themesPage_
 * and folderScan_. Layout signals route selections to openDisk, showFolder and the sort and
 * navigation methods. Status text goes through setStatus into the four labels made by
 * buildStatusBar.
 */
#include "ui/main_window.h"

#include "platform/no_drives.h"
#include "platform/serialized_drives.h"
#include "text/catalogue_name.h"
#include "ui/description_panel.h"
#include "ui/disk_list_panel.h"
#include "ui/drive_prompts.h"
#include "ui/drive_watcher.h"
#include "ui/file_list_model.h"
#include "ui/file_list_pane.h"
#include "ui/folder_scan.h"
#include "ui/folder_tree_model.h"
#include "ui/search_results_page.h"
#include "ui/themes_page.h"
#include "ui/tool_icons.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace verolith::ui {
namespace {

// Gives the object names of the five style actions, one per ViewStyle. The empty name after the
// switch only serves a value outside the enumerators.
QString viewStyleActionName(ViewStyle style)
{
    switch (style) {
    case ViewStyle::LargeIcons: return QStringLiteral("vs_largeicon");
    case ViewStyle::SmallIcons: return QStringLiteral("vs_smallicon");
    case ViewStyle::List: return QStringLiteral("vs_list");
    case ViewStyle::Table: return QStringLiteral("vs_report");
    case ViewStyle::Thumbnails: return QStringLiteral("vs_Thum_MenuIt");
    }
    return {};
}

// The menu's twin of a tool button that is hidden off its page: it stays in the menu,
// shows the button's state, is enabled with it and flips it.
void addMenuTwin(QMenu* menu, QAction* button, const QString& name)
{
    QAction* twin = menu->addAction(button->text());
    twin->setObjectName(name);
    twin->setCheckable(true);
    // The checked state is copied once here; after that the button's toggled signal keeps the twin
    // in step. A click on the twin sets the button, whose own handlers then run.
    twin->setChecked(button->isChecked());
    QObject::connect(twin, &QAction::triggered, button, &QAction::setChecked);
    QObject::connect(button, &QAction::toggled, twin, &QAction::setChecked);
    QObject::connect(button, &QAction::enabledChanged, twin, &QAction::setEnabled);
}

// Stateless, so one serves every window.
platform::Drives& noDrives()
{
    // It is built on the first call and kept until program end, and every window made without
    // drives shares it.
    static platform::NoDrives none;
    return none;
}

} // namespace

// A window made this way sees the shared empty drive set.
MainWindow::MainWindow(StartupPaths paths, platform::PlacementStore& placement, QWidget* parent)
    : MainWindow(std::move(paths), placement, noDrives(), parent)
{}

// Members are initialised in declaration order, so paths_ is already filled when settings_ reads
// paths_.documentsFolder; the moved-from parameter must not be used there. The drives reference is
// wrapped, not owned, so the caller keeps it alive as long as the window.
MainWindow::MainWindow(StartupPaths paths, platform::PlacementStore& placement, platform::Drives& drives,
                       QWidget* parent)
    : QMainWindow(parent), paths_(std::move(paths)), placement_(placement),
      settings_(store::getDefaultSetting(paths_.documentsFolder)), writeAccess_(paths_.dataFolder, this),
      drives_(std::make_unique<platform::SerializedDrives>(drives))
{
    setObjectName(QStringLiteral("TMain"));
    setWindowTitle(QStringLiteral("Tarnwell Verolith"));
    // The window shows the application's icon, which the program entry sets.
    setMinimumSize(400, 400);
    // The models must exist before buildLayout hands them to the views. They take icons_, types_
    // and tiles_, which are declared, and so constructed, before them.
    fileModel_ = std::make_unique<FileListModel>(icons_, types_, tiles_);
    treeModel_ = std::make_unique<FolderTreeModel>(icons_);
    // Order matters: buildActions connects commands to folderScan_ and adds themesPage_'s menu, so
    // it must follow buildThemesPage and connectFolderScan.
    buildLayout();
    buildThemesPage();
    connectFolderScan();
    buildActions();
    buildStatusBar();
    readWindowPlacement();
    // With this as the context object, the connection ends when the window is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

MainWindow::~MainWindow()
{
    // No reading of the drives may arrive while the window goes.
    watcher_.reset();
    if (discPreparation_) {
        // A QThread must not be destroyed while running, so a disc preparation still in progress
        // is waited for first.
        discPreparation_->wait();
        delete discPreparation_;
    }
    // The views go before the models they show.
    delete centralWidget();
}

void MainWindow::buildLayout()
{
    // Tab 0 is the disk page; the search results page is added further down as a hidden second
    // tab.
    pages_ = new QTabWidget(this);
    auto* diskPage = new QWidget(pages_);
    diskPage->setObjectName(QStringLiteral("SheetCDList"));
    pages_->addTab(diskPage, QStringLiteral("Диски"));
    setCentralWidget(pages_);

    // The splitters nest as: disk list | right side. The right side stacks the file area over the
    // description group and panel, and the file area is folder tree | file list. Non-collapsible
    // splitters with minimum widths keep each pane from being dragged away.
    diskListSplitter_ = new QSplitter(Qt::Horizontal, diskPage);
    diskListSplitter_->setObjectName(QStringLiteral("CDList_Splitter"));
    diskListSplitter_->setChildrenCollapsible(false);
    auto* pageLayout = new QVBoxLayout(diskPage);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    pageLayout->addWidget(diskListSplitter_);

    diskListPanel_ = new DiskListPanel(icons_, diskListSplitter_);
    diskListPanel_->setMinimumWidth(90);

    rightSplitter_ = new QSplitter(Qt::Vertical, diskListSplitter_);
    rightSplitter_->setObjectName(QStringLiteral("CDFilesParentPanel"));
    rightSplitter_->setChildrenCollapsible(false);
    filesSplitter_ = new QSplitter(Qt::Horizontal, rightSplitter_);
    filesSplitter_->setObjectName(QStringLiteral("MainFileList_Panel"));
    filesSplitter_->setChildrenCollapsible(false);

    auto* treePanel = new QWidget(filesSplitter_);
    treePanel->setObjectName(QStringLiteral("CDTree_Panel"));
    diskChooser_ = new QComboBox(treePanel);
    diskChooser_->setObjectName(QStringLiteral("CDList_Cb"));
    // The chooser starts hidden; fillDiskChooser runs on every refill of the disk list.
    diskChooser_->hide();
    folderTree_ = new QTreeView(treePanel);
    folderTree_->setObjectName(QStringLiteral("CDTree_Tv"));
    folderTree_->setHeaderHidden(true);
    folderTree_->setModel(treeModel_.get());
    folderTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Folders are dragged onto the user's catalogue.
    folderTree_->setDragEnabled(true);
    folderTree_->setDragDropMode(QAbstractItemView::DragOnly);
    auto* treeLayout = new QVBoxLayout(treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(2);
    treeLayout->addWidget(diskChooser_);
    treeLayout->addWidget(folderTree_, 1);

    fileList_ = new FileListPane(*fileModel_, tiles_, filesSplitter_);
    fileList_->setObjectName(QStringLiteral("CDFilesPane"));
    fileList_->setMinimumWidth(135);
    fileList_->setDragSource(true);
    // Stretch factors give spare room to the file list here, to the file area in rightSplitter
    // (index 0) and to the right side in diskListSplitter (index 1).
    filesSplitter_->setStretchFactor(1, 1);

    diskDescrGroup_ = new QGroupBox(QStringLiteral("Описание диска"), rightSplitter_);
    diskDescrGroup_->setObjectName(QStringLiteral("DiscDescrGroup"));
    diskInfoMemo_ = new QPlainTextEdit(diskDescrGroup_);
    diskInfoMemo_->setObjectName(QStringLiteral("CDInfoMemo"));
    diskInfoMemo_->setReadOnly(true);
    auto* groupLayout = new QVBoxLayout(diskDescrGroup_);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    groupLayout->addWidget(diskInfoMemo_);
    diskDescrGroup_->hide();

    resultsPage_ = new SearchResultsPage(paths_.dataFolder, icons_, types_, pages_);
    pages_->addTab(resultsPage_, QString::fromUtf8(kSearchResultsTitle));
    pages_->setTabVisible(pages_->indexOf(resultsPage_), false);

    descriptionPanel_ = new DescriptionPanel(rightSplitter_);
    descriptionPanel_->hide();
    rightSplitter_->setStretchFactor(0, 1);
    diskListSplitter_->setStretchFactor(1, 1);

    // Focus is noted first, so the panel mode is DiskList before openDisk runs.
    connect(diskListPanel_, &DiskListPanel::diskSelected, this, [this](const std::string& diskId) {
        focusObject(PanelMode::DiskList);
        openDisk(store::findDiskById(disks_, diskId));
    });
    connect(diskListPanel_, &DiskListPanel::deleteRequested, this, &MainWindow::deleteSelectedDisk);
    connect(diskListPanel_, &DiskListPanel::rowsChanged, this, [this](int count) {
        // The list was filled again: the search dialog's copies are stale. A change of
        // groups or memberships not yet taken over (a deleted disk, a folder scan, an
        // open group editor's edits) keeps its own mark, which makes them stale too.
        if (diskListState_.mark != DiskListState::GroupsChanged)
            diskListState_.mark = DiskListState::ListChanged;
        setStatus(StatusPanel::DiskCount, QStringLiteral("Дисков: %1").arg(count));
        fillDiskChooser();
        // With no rows left there is no disk to show, so the disk page is emptied.
        if (count == 0)
            clearDisk();
    });
    connect(diskListPanel_, &DiskListPanel::renameRequested, this, &MainWindow::renameDisk);
    connect(diskListPanel_, &DiskListPanel::sortDirectionToggled, this, &MainWindow::toggleDiskListSort);
    // The chooser's item index is passed as the row, so fillDiskChooser must keep its items in the
    // list's row order.
    connect(diskChooser_, &QComboBox::activated, diskListPanel_, &DiskListPanel::selectRow);
    // This is connected after setModel, which gives the view a new selection model; a connection
    // to the earlier one would not fire.
    connect(folderTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showFolder(treeModel_->node(current)); });
    connect(fileList_, &FileListPane::sortColumnClicked, this, &MainWindow::sortByColumn);
    connect(fileList_, &FileListPane::folderRowActivated, this, &MainWindow::enterFolderRow);
    connect(fileList_, &FileListPane::upRequested, this, &MainWindow::goToParent);
    connect(fileList_, &FileListPane::currentRowChanged, this, &MainWindow::onFileRowChanged);
    connect(fileList_, &FileListPane::selectionCountChanged, this,
            [this](int count) { setStatus(StatusPanel::Message, QStringLiteral("Выделено объектов: %1").arg(count)); });
    // A drag of any of the three splitters records all component sizes.
    connect(diskListSplitter_, &QSplitter::splitterMoved, this, [this] { collectComponentSizes(); });
    connect(filesSplitter_, &QSplitter::splitterMoved, this, [this] { collectComponentSizes(); });
    connect(rightSplitter_, &QSplitter::splitterMoved, this, [this] { collectComponentSizes(); });
}

void MainWindow::buildActions()
{
    auto* fileMenu = menuBar()->addMenu(QStringLiteral("Файл"));
    deleteDiskAction_ = fileMenu->addAction(QStringLiteral("Удалить диск"), this, &MainWindow::deleteSelectedDisk);
    deleteDiskAction_->setObjectName(QStringLiteral("DelDisk_MMenuIt"));
    deleteDiskAction_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    fileMenu->addSeparator();
    fileMenu->addAction(QStringLiteral("Выход"), this, &QWidget::close);

    auto* viewMenu = menuBar()->addMenu(QStringLiteral("Вид"));
    auto* styles = new QActionGroup(this);
    auto* styleMenu = new QMenu(this);
    // Each style action sits in the View menu, in the exclusive group and in the tool button's
    // drop-down. Being one object, a check in one place shows in all. viewActions_ is indexed by
    // the style's value, one slot for each of the five styles.
    for (ViewStyle style :
         {ViewStyle::LargeIcons, ViewStyle::SmallIcons, ViewStyle::List, ViewStyle::Table, ViewStyle::Thumbnails}) {
        QAction* action = viewMenu->addAction(viewStyleName(style), this, [this, style] { setViewStyle(style); });
        action->setObjectName(viewStyleActionName(style));
        action->setCheckable(true);
        styles->addAction(action);
        styleMenu->addAction(action);
        viewActions_[static_cast<size_t>(style)] = action;
    }
    viewMenu->addSeparator();
    dosAction_ = viewMenu->addAction(QStringLiteral("Кодировка описания: DOS"), this,
                                     [this] { descriptionPanel_->showAsDos(); });
    dosAction_->setObjectName(QStringLiteral("DOS1"));
    dosAction_->setShortcut(Qt::Key_F8);
    auto* panels = viewMenu->addMenu(QStringLiteral("Панели "));
    showDiskListAction_ = panels->addAction(QStringLiteral("Список дисков"));
    showDiskListAction_->setObjectName(QStringLiteral("ShowCDList_TBtn"));
    showDiskListAction_->setCheckable(true);
    connect(showDiskListAction_, &QAction::toggled, this, &MainWindow::setDiskListShown);
    showDescriptionAction_ = panels->addAction(QStringLiteral("Описания"));
    showDescriptionAction_->setObjectName(QStringLiteral("ShowDescription_TBtn"));
    showDescriptionAction_->setCheckable(true);
    connect(showDescriptionAction_, &QAction::toggled, this, &MainWindow::setDescriptionShown);
    // These two go on the tool bar; the Panels menu gets twins through addMenuTwin instead of the
    // actions themselves.
    showAddPanelAction_ = new QAction(QStringLiteral("Просмотр дисков"), this);
    showAddPanelAction_->setObjectName(QStringLiteral("ShowAddPanel_TBtn"));
    showAddPanelAction_->setCheckable(true);
    showAddPanelAction_->setIcon(
        QIcon::fromTheme(QStringLiteral("drive-optical"), style()->standardIcon(QStyle::SP_DriveCDIcon)));
    connect(showAddPanelAction_, &QAction::toggled, this, &MainWindow::setDiskBrowserInCatalogue);
    showFoundPanelAction_ = new QAction(QStringLiteral("Результаты поиска"), this);
    showFoundPanelAction_->setObjectName(QStringLiteral("ShowAddFromFindPanel_TBtn"));
    showFoundPanelAction_->setCheckable(true);
    showFoundPanelAction_->setIcon(
        QIcon::fromTheme(QStringLiteral("system-search"), style()->standardIcon(QStyle::SP_FileDialogContentsView)));
    connect(showFoundPanelAction_, &QAction::toggled, this, &MainWindow::setResultsInCatalogue);
    addMenuTwin(panels, showAddPanelAction_, QStringLiteral("ShowAddPanel_MMenuIt"));
    addMenuTwin(panels, showFoundPanelAction_, QStringLiteral("ShowAddFromFindPanel_MMenuIt"));

    auto* diskMenu = menuBar()->addMenu(QStringLiteral("Диск"));
    // folderScan_ must already be set here, since it is the receiver of the scan commands.
    scanFolderAction_ = diskMenu->addAction(QStringLiteral("Сканировать папку"), folderScan_.get(), &FolderScan::start);
    scanFolderAction_->setObjectName(QStringLiteral("Update_TBtn"));
    scanFolderAction_->setIcon(
        QIcon::fromTheme(QStringLiteral("folder-new"), style()->standardIcon(QStyle::SP_DirIcon)));
    scanFolderAction_->setToolTip(QStringLiteral("Сканирование каталога жёсткого диска"));
    scanImageAction_ =
        diskMenu->addAction(QStringLiteral("Сканировать образ диска..."), folderScan_.get(), &FolderScan::startImage);
    scanImageAction_->setObjectName(QStringLiteral("ScanImage_MMenuIt"));
    // Menus appear in call order, so the themes page's menu lands between Диск and Поиск.
    themesPage_->addMenuTo(menuBar());
    auto* searchMenu = menuBar()->addMenu(QStringLiteral("Поиск"));
    searchMenu->setObjectName(QStringLiteral("FindMenu_MMenuIt"));
    auto* serviceMenu = menuBar()->addMenu(QStringLiteral("Сервис"));
    scanStateAction_ =
        serviceMenu->addAction(QStringLiteral("Состояние сканирования"), folderScan_.get(), &FolderScan::showProgress);
    scanStateAction_->setObjectName(QStringLiteral("ScanState_MenuIt"));

    // It is left empty here and filled by buildDialogActions.
    auto* helpMenu = menuBar()->addMenu(QStringLiteral("Помощь"));

    auto* tools = addToolBar(QStringLiteral("Панель инструментов"));
    tools->setObjectName(QStringLiteral("MainToolBar"));
    tools->setMovable(false);
    tools->setIconSize({20, 20});
    showDiskListAction_->setIcon(diskListIcon());
    showDiskListAction_->setToolTip(QStringLiteral("Список дисков"));
    tools->addAction(scanFolderAction_);
    tools->addAction(showDiskListAction_);
    upAction_ = tools->addAction(
        QIcon::fromTheme(QStringLiteral("go-up"), style()->standardIcon(QStyle::SP_FileDialogToParent)),
        QStringLiteral("Перейти к родительской папке"), this, &MainWindow::goToParent);
    upAction_->setObjectName(QStringLiteral("UpLevel_TBtn"));
    viewStyleButton_ = new QToolButton(tools);
    viewStyleButton_->setObjectName(QStringLiteral("vs_Icon_TBtn"));
    viewStyleButton_->setMenu(styleMenu);
    // The button's main part applies offeredViewStyle_, which updateViewStyleButton sets; its
    // arrow opens the style menu.
    viewStyleButton_->setPopupMode(QToolButton::MenuButtonPopup);
    connect(viewStyleButton_, &QToolButton::clicked, this, [this] { setViewStyle(offeredViewStyle_); });
    tools->addWidget(viewStyleButton_);
    showDescriptionAction_->setIcon(QIcon::fromTheme(QStringLiteral("document-properties"),
                                                     style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    showDescriptionAction_->setToolTip(QStringLiteral("Описания"));
    tools->addAction(showDescriptionAction_);
    tools->addAction(showAddPanelAction_);
    tools->addAction(showFoundPanelAction_);
    // These add their items after what was built above, in this order, to the menus and tool bar.
    buildSearchActions(searchMenu, tools);
    buildDialogActions(fileMenu, serviceMenu, helpMenu, tools);
    buildDriveActions(diskMenu, tools);
    buildFileActions(fileMenu);
}

void MainWindow::buildStatusBar()
{
    // These are the minimum widths of the four panels, and the static_assert keeps the list in
    // step with statusPanels_. The last panel (i = 3, Activity) gets stretch 1 and takes the spare
    // width; the others get 0.
    static constexpr std::array<int, 4> kWidths{75, 180, 400, 100};
    static_assert(kWidths.size() == std::tuple_size_v<decltype(statusPanels_)>);
    for (size_t i = 0; i < kWidths.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("MainStatusBar_Panel%1").arg(i));
        label->setMinimumWidth(kWidths[i]);
        statusBar()->addWidget(label, i + 1 == kWidths.size() ? 1 : 0);
        statusPanels_[i] = label;
    }
}

void MainWindow::setStatus(StatusPanel panel, const QString& text)
{
    // The panel's enum value is its index: DiskCount is 0 and Activity is 3, matching the
    // left-to-right order built in buildStatusBar.
    statusPanels_[static_cast<size_t>(panel)]->setText(text);
}

} // namespace verolith::ui
