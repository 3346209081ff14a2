#pragma once
// Where a search or a report looks: the checked disks of a group, or the checked
// folders of the loaded disk (the user catalogue's page waits for its tree). The
// search dialog and the report wizard show the same pages.

#include "ui/search_task.h"

#include <QTabWidget>

#include <filesystem>

class QCheckBox;
class QComboBox;
class QTreeView;

namespace verolith::ui {

class DiskListModel;
class DiskListSortModel;
class FolderCheckModel;
class FolderTreeModel;
class IconLibrary;
struct DiskListState;

struct SearchDialogContext {
    std::filesystem::path dataFolder;
    const store::DiskList& disks;
    DiskListState& diskListState;
    IconLibrary& icons;
    FolderTreeModel& folders; // the loaded disk's tree, as the window shows it
};

// The pages of the places to search.
enum class SearchScopePage { Disks = 0, Folders = 1, Catalogue = 2 };

class SearchPlaces : public QTabWidget {
    Q_OBJECT
public:
    SearchPlaces(const SearchDialogContext& context, QWidget* parent = nullptr);

    // The disk list copied again when it changed, the loaded disk's folders (the
    // selected one checked with its branch in the folder scope), the scope's page shown.
    void prepare(SearchScopePage scope, const store::TCDInfo* loadedDisk, const store::TDiskTree* tree,
                 const store::TDiskTreeNode* selectedFolder);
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
    void fillGroups();
    void setAllDisksChecked(bool on);

    SearchDialogContext context_;
    const store::TCDInfo* folderDisk_ = nullptr;
    const store::TDiskTree* tree_ = nullptr;
    QComboBox* groups_ = nullptr;
    DiskListModel* diskModel_ = nullptr;
    DiskListSortModel* diskOrder_ = nullptr;
    QTreeView* diskView_ = nullptr;
    FolderCheckModel* folderChecks_ = nullptr;
    QTreeView* folderView_ = nullptr;
    QCheckBox* markBranches_ = nullptr;
};

} // namespace verolith::ui
