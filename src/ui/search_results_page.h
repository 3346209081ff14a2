#pragma once
// The page "Результаты поиска": the results tree on the left and the results list on
// the right, in tree mode (the list shows the selected node as the disk page shows a
// folder) or list mode (the tree hidden, every result in one list). It tells the
// window which disk and entry the user is on, for the description panel.

#include "ui/disk_images.h"
#include "ui/file_list_views.h"
#include "ui/folder_listing.h"
#include "ui/found_results.h"
#include "ui/tile_cache.h"
#include "ui/view_style.h"

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QAbstractItemView;
class QSplitter;
class QMimeData;
class QStackedWidget;
class QTreeView;

namespace verolith::store {
struct DiskList;
}

namespace verolith::ui {

class FileItemDelegate;
class FileTypeNames;
class FoundListModel;
class FoundTreeModel;
class IconLibrary;

// The object whose descriptions the panel shows: -1 for none.
struct FileSelection;
struct SelectedObject;

struct FoundEntry {
    std::string diskId;
    std::int32_t number = -1;
};

class SearchResultsPage : public QWidget {
    Q_OBJECT
public:
    SearchResultsPage(std::filesystem::path dataFolder, IconLibrary& icons, FileTypeNames& types,
                      QWidget* parent = nullptr);
    ~SearchResultsPage() override;

    // Shows new results (null: none) in the current mode.
    void setResults(std::shared_ptr<FoundResults> results, const store::DiskList& disks);
    bool hasResults() const;
    const FoundResults* results() const { return results_.get(); }

    // The records of the disks may have changed: their pictures are opened again.
    void disksChanged();

    // The list's style: the table, or the icon, list and thumbnail styles.
    void setViewStyle(ViewStyle style);
    ViewStyle viewStyle() const { return style_; }
    void setThumbnailSide(int side, bool interpolate);
    // The settings of the window's file lists: grid lines, the alternating row shade
    // and selecting whole rows.
    void setListLook(bool grid, bool twoColor, bool rowSelect);
    // The view the list shows now.
    QAbstractItemView* activeListView() const;

    bool listMode() const { return listMode_; }
    void setListMode(bool list);
    // A click on a header: the same column again reverses (list mode) or flips the
    // direction (tree mode); another column sorts ascending.
    void sortByColumn(int column);
    ListSort sort() const { return sort_; }
    // Type-ahead over the list's names.
    void searchTyped(const QString& text);
    // Backspace: the parent of the selected tree node.
    void goToParent();

    // The entry in focus: the tree's node or the list's row, whichever had the focus
    // last.
    FoundEntry currentEntry() const;
    // The objects of the control in focus for the properties dialog: the tree's node,
    // or the list's selected rows (the current row when none is selected). A disk
    // node in focus gives no objects and its disk id instead.
    FileSelection selection(std::string& diskNodeId) const;
    // Tree mode: the selected node of the tree as a folder record (a disk node as its
    // root), which copies keep their places below; nothing in list mode.
    std::optional<store::TFileInfo> selectedFolder() const;
    bool treeHasFocus() const { return treeFocus_ && !listMode_; }
    void noteFocus(bool tree);
    bool owns(const QWidget* widget) const;

    QTreeView* tree() const { return treeView_; }
    FileGridView* list() const { return listView_; }
    FoundListModel* listModel() const { return listModel_.get(); }
    FoundTreeModel* treeModel() const { return treeModel_.get(); }
    // The splitter below the list that the description panel joins on this page.
    QSplitter* filesSplitter() const { return filesSplitter_; }
    // The tree and the list together, which the catalogue page may take in; put back
    // into this page by restorePanel.
    QWidget* panel() const;
    void restorePanel();
    int selectedCount() const;
    // Rows and tree nodes may be dragged onto the user's catalogue.
    void setDragSource(bool on);
    // The rows or the node in focus as the user's catalogue takes them.
    QMimeData* foundRowsData() const;

signals:
    void currentEntryChanged();
    // Double click on a result, or on a node of the tree: that folder of that disk
    // on the disk page (the result's row chosen there).
    void openOnDiskPage(const std::string& diskId, const std::string& path, const std::string& name);
    // Enter or a double click on a result row: the file is opened (or its record shown).
    void fileRowActivated();
    // A right click over a row or a node, which is selected and focused first.
    void filesMenuRequested(const QPoint& globalPos);
    void selectionCountChanged(int count);
    // A drag of the rows or the node in focus began.
    void dragRequested();

private:
    void showNode(const QModelIndex& index);
    SelectedObject folderObject(const FoundNode& node) const;
    void showFilesMenu(QAbstractItemView* view, const QPoint& pos);
    void activateRow(int row);
    void setSortIndicator();
    void updateTileCapacity();
    // One index for each row with a selected cell.
    QModelIndexList selectedRowIndexes() const;

    std::filesystem::path dataFolder_;
    const store::DiskList* disks_ = nullptr;
    TileCache tiles_;
    DiskImagesShelf images_;
    std::unique_ptr<FoundTreeModel> treeModel_;
    std::unique_ptr<FoundListModel> listModel_;
    std::shared_ptr<FoundResults> results_;
    bool listMode_ = false;
    bool treeFocus_ = true;
    ListSort sort_;
    FileViewHooks hooks_;
    TypeAhead typeAhead_;

    QSplitter* splitter_ = nullptr;
    QWidget* treePanel_ = nullptr;
    QTreeView* treeView_ = nullptr;
    QSplitter* filesSplitter_ = nullptr;
    QStackedWidget* listStack_ = nullptr;
    FileGridView* listView_ = nullptr;
    FileIconView* iconView_ = nullptr;
    FileItemDelegate* tableDelegate_ = nullptr;
    FileItemDelegate* iconDelegate_ = nullptr;
    ViewStyle style_ = ViewStyle::Table;
    int thumbnailSide_ = 128;
};

} // namespace verolith::ui
