#pragma once
// The main window: the disk page with the group filter and disk list, the folder tree,
// the file list in five view styles, the disk description and the description panel;
// its menus, tool bar and status bar; the start-up and closing of the catalogue.

#include "catalogue/user_catalogue.h"
#include "store/disk_list.h"
#include "store/listing_tree.h"
#include "store/settings.h"
#include "store/window_placement.h"
#include "ui/catalogue_write_access.h"
#include "ui/disk_images.h"
#include "ui/disk_list_state.h"
#include "ui/file_type_names.h"
#include "ui/folder_listing.h"
#include "ui/icon_library.h"
#include "ui/tile_cache.h"
#include "ui/view_style.h"

#include <QMainWindow>
#include <QPoint>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QThread;
class QToolBar;
class QToolButton;
class QTreeView;

namespace verolith::platform {
class Drives;
class PlacementStore;
class SerializedDrives;
struct Drive;
} // namespace verolith::platform

namespace verolith::ui {

class DescriptionPanel;
class DiskFinderDialog;
class DuplicatesDialog;
class DrivePrompts;
class FileActions;
class DriveWatcher;
class DiskListPanel;
class ReportWizard;
class SearchDialog;
struct SearchDialogContext;
enum class SearchScopePage;
class SearchResultsPage;
struct FoundResults;
class GroupEditorDialog;
class HelpSystem;
class OptionsDialog;
class TipsDialog;
class ThemesPage;
struct DiskRows;
struct FileSelection;
struct FileTarget;
class FolderScan;
class FileListModel;
class FileListPane;
class FolderTreeModel;

struct StartupPaths {
    std::filesystem::path programFolder;
    std::filesystem::path dataFolder;
    std::filesystem::path systemTemp;      // the folder "Verolith" is emptied in it
    std::filesystem::path documentsFolder; // default report folder
};

// The status bar's panels, left to right: the number of disks shown, the disc in the
// drive, the selection count and passing messages, and what is going on (a scan,
// another program writing).
enum class StatusPanel { DiskCount = 0, Drive = 1, Message = 2, Activity = 3 };

// The pages' bits in the per-page settings.
inline constexpr std::int32_t kDiskPageBit = 1;
inline constexpr std::int32_t kCataloguePageBit = 2;
inline constexpr std::int32_t kResultsPageBit = 4;

// Shown while another program holds the catalogue's writer lock at start-up.
inline const QString kOtherWriterStatus = QStringLiteral("Каталог изменяет другая программа");

// Which control last had the focus on the disk page; it decides what the description
// panel shows.
enum class PanelMode { DiskList = 1, DiskTree = 2, DiskFiles = 3 };

// The per-page record of the object whose descriptions are shown.
struct EditInfo {
    bool modified = false;
    std::int32_t number = -1;
    PanelMode panelMode = PanelMode::DiskFiles;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `drives` is the machine's optical drives (a fake in tests); without it the window
    // sees none.
    MainWindow(StartupPaths paths, platform::PlacementStore& placement, platform::Drives& drives,
               QWidget* parent = nullptr);
    MainWindow(StartupPaths paths, platform::PlacementStore& placement, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Everything that needs no catalogue contents: temporary folder, data folder with
    // its write probe, settings. False when the data folder cannot be written; the
    // caller then shows the error and ends the program.
    bool initialize();
    // Loads the disk list, converts an older catalogue, loads the indexes. Runs once,
    // on the first activation; callable directly by tests.
    void loadCatalogue();

    // The window's state that no control shows whole. Controls are found by their
    // object names.
    store::DiskList& diskList() { return disks_; }
    const store::Settings& settings() const { return settings_; }
    store::TCDInfo* loadedDisk() const;
    TileCache& tileCache() { return tiles_; }
    FolderScan* folderScan() const { return folderScan_.get(); }
    DriveWatcher* driveWatcher() const { return watcher_.get(); }
    FileActions* fileActions() const { return fileActions_; }
    // What the file commands act on now: the objects of the control in focus on the
    // page shown.
    FileTarget fileTarget() const;
    // What a drag of the disk page's rows (or of its shown folder, from the tree)
    // offers: the rows for the user's catalogue always, the files for other programs
    // only while their medium is at hand; null when there is nothing to drag.
    std::unique_ptr<QMimeData> fileDragData(PanelMode from) const;
    // The same for the results list (its rows for the user's catalogue always) and for
    // the catalogue list (the files only).
    std::unique_ptr<QMimeData> resultsDragData() const;
    std::unique_ptr<QMimeData> catalogueDragData() const;
    // The drive questions unless replaced (tests answer in code); not owned.
    void setDrivePrompts(DrivePrompts* prompts);
    // "Сканировать": the disc in the chosen drive. Reading and mounting it runs off the
    // window's thread (the desktop may ask for a password); the scan starts after.
    void scanDisc();
    bool preparingDisc() const { return discPreparation_ != nullptr; }
    // "Показать текущий": the disk list's row of the disc in the (chosen) drive, or the
    // offer to scan it when the catalogue does not hold it.
    void showCurrentDisk();

    void setViewStyle(ViewStyle style);
    void sortByColumn(int column);
    void selectFolder(const store::TDiskTreeNode* node);
    // Notes that a control took the focus (as a focus change would).
    void focusObject(PanelMode mode);
    // The disk's data after a scan stored it: reloaded when shown.
    void diskStored(const std::string& diskId);
    // The writer lock for one change, with the disk list read again first when another
    // program changed it; null (the user was told) when another program is writing.
    std::shared_ptr<store::CatalogueLock> lockCatalogue();
    CatalogueWriteAccess& writeAccess() { return writeAccess_; }
    catalogue::UserCatalogue& userCatalogue() { return *catalogue_; }
    ThemesPage* themesPage() const { return themesPage_; }
    // "Удалить диск" on the selected row, after the question.
    void deleteSelectedDisk();

    // Search (main_window_search.cpp).
    // "Поиск": the dialog, prepared for the control in focus.
    void findFiles();
    // "Найти диск".
    void showDiskFinder();
    // "Поиск дубликатов": the dialog, its groups onto the results page; "Проверить диск"
    // on the disk selected in the list (main_window_checks.cpp).
    void findDuplicates();
    void verifySelectedDisk();
    // "Отчёты": the report wizard.
    void createReport();
    ReportWizard* reportWizard();
    DiskFinderDialog* diskFinder() const { return diskFinder_; }
    SearchResultsPage* searchResults() const { return resultsPage_; }
    bool resultsPageShown() const;
    // The current page's bit in the per-page settings (description shown and such).
    std::int32_t currentPageBit() const;
    // The results page's mode: the tree with the folder list, or one flat list.
    void setResultsTreeMode(bool tree);

protected:
    // A drag started over the folder tree takes the node out (main_window_files.cpp).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Layout and commands (main_window.cpp).
    void buildLayout();
    void buildActions();
    void buildStatusBar();
    void setStatus(StatusPanel panel, const QString& text);

    // Start-up, settings and closing (main_window_startup.cpp).
    void readWindowPlacement();
    void applySettings(bool applyViews);
    void applyComponentSizes();
    void collectComponentSizes();
    bool saveOnClose();
    // A bar over the status bar's message panel with the text; `done` < 0 removes it.
    void showStatusProgress(int done, int total, const QString& text);

    // Browsing (main_window_browse.cpp).
    void openDisk(store::TCDInfo* disk);
    void clearDisk();
    // The bar over the status bar while a big disk loads; done < 0 removes it.
    void showLoadProgress(std::int64_t done, std::int64_t total, const QString& name);
    void showFolder(const store::TDiskTreeNode* node);
    void goToParent();
    void enterFolderRow(int row);
    void renameDisk(const std::string& diskId, const QString& newName);
    void toggleDiskListSort();
    // The list was read again: views rebuilt, the shown disk reopened from its new record.
    void diskListReloaded();
    void fillDiskChooser();
    // The button offers `next`: its hint and image show it, a click chooses it.
    void updateViewStyleButton(ViewStyle next);
    // The style of the list of the page shown.
    ViewStyle pageViewStyle() const;
    // Every page's list style into the settings.
    void keepViewStyles();
    // The disk records changed: the pages that keep pointers into them let go.
    void disksChangedOnPages();
    // The files of the target for other programs when their medium is at hand, and
    // `rows` (may be null) for the user's catalogue; null when there is nothing.
    std::unique_ptr<QMimeData> pageDragData(const FileTarget& target, QMimeData* rows) const;
    void startDrag(std::unique_ptr<QMimeData> mime);
    // A scan stored or removed a disk (main_window_scan.cpp).
    void connectFolderScan();
    void showScannedDisk(const std::string& diskId, bool stored);

    // Drives, trays and the watcher (main_window_drives.cpp).
    void buildDriveActions(QMenu* diskMenu, QToolBar* tools);
    void drivesPolled();
    void scanRunningChanged(bool running);
    void trayCommand(const platform::Drive* drive, bool open);
    bool isCatalogued(const std::string& diskId) const;
    std::optional<std::filesystem::path> discRoot(const std::string& diskId) const;
    void scanDiscIn(const platform::Drive& drive);

    // File actions on the disk page (main_window_files.cpp).
    void buildFileActions(QMenu* fileMenu);
    void updateFileCommands();
    void activateFileRow();
    void startFileDrag(PanelMode from);
    void showFilesMenu(QWidget* view, const QPoint& at);

    // Dialogs, help and their commands (main_window_dialogs.cpp).
    void buildDialogActions(QMenu* fileMenu, QMenu* serviceMenu, QMenu* helpMenu, QToolBar* tools);
    void startupDialogs();
    void showProperties();
    void showDiskProperties(const std::string& diskId);
    FileSelection focusedFiles() const;
    void editGroups();
    void showOptions();
    void optionsApplied();
    void showTips();

    // The page "Каталог" (main_window_themes.cpp).
    void buildThemesPage();
    void loadUserCatalogue();
    bool saveUserCatalogue();
    std::optional<DiskRows> diskPageSelection() const;
    // Search (main_window_search.cpp).
    void buildSearchActions(QMenu* searchMenu, QToolBar* tools);
    // The page's tab names what filled it: a search or the duplicate groups.
    void showSearchResults(std::shared_ptr<FoundResults> results);
    void showFoundResults(std::shared_ptr<FoundResults> results, const QString& pageTitle);
    void clearSearchResults();
    void openFoundOnDiskPage(const std::string& diskId, const std::string& path, const std::string& name);
    void updateSearchActions();
    void pageChanged();
    // Where a search or report looks first: the disk page's folders when its tree or
    // file list has the focus, the user's catalogue when its page shows.
    SearchScopePage scopeInFocus() const;
    SearchDialogContext placesContext();

    // Panels (main_window_panels.cpp).
    void setDiskListShown(bool shown);
    void setDescriptionShown(bool shown);
    void placeDescriptionPanel();
    void refillDescription();
    void onFocusChanged(QWidget* now);
    // The disk browser and the search results brought into the catalogue page, or put
    // back in their own pages, as the page shown and the two buttons say.
    void setDiskBrowserInCatalogue(bool on);
    void setResultsInCatalogue(bool on);
    void placeCataloguePanels();
    void storeCataloguePanelBits();
    void onFileRowChanged(int row);

    StartupPaths paths_;
    platform::PlacementStore& placement_;
    store::Settings settings_;
    store::DiskList disks_;
    CatalogueWriteAccess writeAccess_;
    std::unique_ptr<catalogue::UserCatalogue> catalogue_;

    // The loaded disk.
    std::string loadedDiskId_;
    store::TDiskTree tree_;
    // Counts the times the disk page was emptied: a load that finds it changed when
    // it ends was overtaken.
    std::uint64_t diskGeneration_ = 0;
    DiskImages images_;
    const store::TDiskTreeNode* shownFolder_ = nullptr;
    ListSort sort_;

    IconLibrary icons_;
    FileTypeNames types_;
    TileCache tiles_;
    std::unique_ptr<FileListModel> fileModel_;
    std::unique_ptr<FolderTreeModel> treeModel_;
    DiskListState diskListState_;
    std::unique_ptr<FolderScan> folderScan_;
    std::string selectedBeforeScanStore_;
    std::unique_ptr<platform::SerializedDrives> drives_;
    QThread* discPreparation_ = nullptr;
    std::unique_ptr<DriveWatcher> watcher_;
    std::unique_ptr<DrivePrompts> messageDrivePrompts_;
    DrivePrompts* drivePrompts_ = nullptr;
    std::vector<std::uint32_t> lastSeenSerials_;
    bool askingNewDisc_ = false;
    FileActions* fileActions_ = nullptr;
    QMenu* filesMenu_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* exploreAction_ = nullptr;
    QAction* copyAction_ = nullptr;
    QAction* saveThumbnailsAction_ = nullptr;
    QAction* deleteFilesAction_ = nullptr;
    QAction* propertiesAction_ = nullptr;
    QPoint treePressedAt_{-1, -1};

    EditInfo diskPage_;
    // The results page's description source: the disk of the entry in focus.
    DiskImages resultsImages_;
    std::string resultsImagesDisk_;
    SearchDialog* searchDialog_ = nullptr;
    ReportWizard* reportWizard_ = nullptr;
    DiskFinderDialog* diskFinder_ = nullptr;
    DuplicatesDialog* duplicatesDialog_ = nullptr;
    SearchResultsPage* resultsPage_ = nullptr;
    QAction* findAction_ = nullptr;
    QAction* findDiskAction_ = nullptr;
    QAction* reportAction_ = nullptr;
    QAction* treeModeAction_ = nullptr; // the menu item
    QAction* treeModeButton_ = nullptr; // the tool button, pressed in tree mode
    bool descriptionShown_ = false;
    std::int32_t diskDescriptionHeight_ = 140;
    store::ComponentSizes sizes_{232, 232, 150, 232, 200, 200, 232};
    bool catalogueLoaded_ = false;
    bool readingCatalogue_ = false; // the disk list is being read (and converted) at start
    bool activationPending_ = true;
    bool firstRun_ = false;
    HelpSystem* help_ = nullptr;
    GroupEditorDialog* groupEditor_ = nullptr;
    OptionsDialog* options_ = nullptr;
    TipsDialog* tips_ = nullptr;

    QTabWidget* pages_ = nullptr;
    QSplitter* diskListSplitter_ = nullptr;
    QSplitter* rightSplitter_ = nullptr;
    QSplitter* filesSplitter_ = nullptr;
    DiskListPanel* diskListPanel_ = nullptr;
    QComboBox* diskChooser_ = nullptr;
    QTreeView* folderTree_ = nullptr;
    FileListPane* fileList_ = nullptr;
    QGroupBox* diskDescrGroup_ = nullptr;
    QPlainTextEdit* diskInfoMemo_ = nullptr;
    DescriptionPanel* descriptionPanel_ = nullptr;
    ThemesPage* themesPage_ = nullptr;
    std::array<QLabel*, 4> statusPanels_{};
    QToolButton* viewStyleButton_ = nullptr;
    ViewStyle offeredViewStyle_ = ViewStyle::LargeIcons;
    std::array<QAction*, 5> viewActions_{};
    QAction* dosAction_ = nullptr;
    QAction* showDiskListAction_ = nullptr;
    QAction* showDescriptionAction_ = nullptr;
    QAction* showAddPanelAction_ = nullptr;   // the disk browser in the catalogue page
    QAction* showFoundPanelAction_ = nullptr; // the search results in the catalogue page
    QAction* deleteDiskAction_ = nullptr;
    QAction* upAction_ = nullptr;
    QAction* scanFolderAction_ = nullptr;
    QAction* scanImageAction_ = nullptr;
    QAction* scanStateAction_ = nullptr;
    QAction* scanDiscAction_ = nullptr;
    QMenu* openTrayMenu_ = nullptr;
    QMenu* closeTrayMenu_ = nullptr;
};

// The application title, the caption of every message box.
inline constexpr char kApplicationTitle[] = "Verolith";
inline constexpr char kSearchResultsTitle[] = "Результаты поиска";

} // namespace verolith::ui
