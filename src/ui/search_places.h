#pragma once
// Where a search or a report looks: the checked disks of a group, the checked folders
// of the loaded disk, or the checked nodes of the user's catalogue. The search dialog
// and the report wizard show the same pages.

#include "ui/search_task.h"

#include <QTabWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QTreeView;

namespace verolith::store {
struct Settings;
} // namespace verolith::store

namespace verolith::catalogue {
class UserCatalogue;
struct ThemesNode;
} // namespace verolith::catalogue

namespace verolith::ui {

class DiskListModel;
class DiskListSortModel;
class FileItemDelegate;
class FolderCheckModel;
class FolderTreeModel;
class IconLibrary;
class ThemesCheckModel;
struct DiskListState;

struct SearchDialogContext {
    std::filesystem::path dataFolder;
    const store::DiskList& disks;
    DiskListState& diskListState;
    IconLibrary& icons;
    FolderTreeModel& folders;                            // the loaded disk's tree, as the window shows it
    const catalogue::UserCatalogue* catalogue = nullptr; // the user's catalogue, when loaded
    // The group the window's disk list shows: a new copy shows the same.
    std::function<std::int32_t()> windowGroup;
    // The window's settings: the disk list takes their grid lines and row shade.
    const store::Settings* settings = nullptr;
};

// The pages of the places to search.
enum class SearchScopePage { Disks = 0, Folders = 1, Catalogue = 2 };

class SearchPlaces : public QTabWidget {
    Q_OBJECT
public:
    SearchPlaces(const SearchDialogContext& context, QWidget* parent = nullptr);

    // The disk list and the catalogue copied again when they changed, the loaded
    // disk's folders; the selected folder (folder scope) or catalogue node (catalogue
    // scope) checked with its branch; the scope's page shown.
    void prepare(SearchScopePage scope, const store::TCDInfo* loadedDisk, const store::TDiskTree* tree,
                 const store::TDiskTreeNode* selectedFolder, const catalogue::ThemesNode* selectedNode = nullptr);
    // The checked places of the page shown: the disks in the list's order, or the
    // folders.
    SearchScope scope() const;
    // How many places of the page shown are checked, as the status line tells it.
    int checkedCount() const;
    QString checkedText() const;

signals:
    void checksChanged();

private:
    QWidget* buildDiskPage();
    QWidget* buildFolderPage();
    QWidget* buildCataloguePage();
    void fillGroups(std::optional<std::int32_t> shownGroup = std::nullopt);
    void copyDiskList();
    void copyCatalogue();
    void setAllDisksChecked(bool on);

    SearchDialogContext context_;
    const store::TCDInfo* folderDisk_ = nullptr;
    const store::TDiskTree* tree_ = nullptr;
    QComboBox* groups_ = nullptr;
    DiskListModel* diskModel_ = nullptr;
    DiskListSortModel* diskOrder_ = nullptr;
    QTreeView* diskView_ = nullptr;
    FileItemDelegate* diskLook_ = nullptr;
    FolderCheckModel* folderChecks_ = nullptr;
    QTreeView* folderView_ = nullptr;
    QCheckBox* markBranches_ = nullptr;
    ThemesCheckModel* themesChecks_ = nullptr;
    QTreeView* themesView_ = nullptr;
    QCheckBox* markThemeBranches_ = nullptr;
    // The copies' ages: the disk list's copy round, the catalogue's revision.
    std::uint64_t diskCopyRound_ = 0;
    std::uint64_t catalogueRevision_ = 0;
};

} // namespace verolith::ui
