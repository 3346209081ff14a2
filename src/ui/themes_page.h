#pragma once
// The page "Каталог" of the main window: the user's catalogue tree with its tool bar,
// the list of the selected node's children and files, and a description panel. Every
// change goes through the catalogue under the writer lock and is shown at once.

#include "catalogue/user_catalogue.h"
#include "ui/disk_images.h"
#include "ui/disk_rows_mime.h"
#include "ui/folder_listing.h"
#include "ui/found_rows_mime.h"
#include "ui/tile_cache.h"
#include "ui/view_style.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAbstractItemView;
class QAction;
class QMenu;
class QMenuBar;
class QSplitter;
class QToolBar;

namespace verolith::store {
struct TCDInfo;
}

namespace verolith::ui {

class DescriptionPanel;
struct FileTarget;
class FileListPane;
class FileTypeNames;
class IconLibrary;
class ThemesFilesModel;
class ThemesTreeModel;
class ThemesTreeView;

// What the page needs of the window.
struct ThemesPageHooks {
    // The writer lock for one change; null when the user was told why not.
    std::function<std::shared_ptr<store::CatalogueLock>()> lock;
    // A disk by id (null when not catalogued).
    std::function<const store::TCDInfo*(const std::string&)> disk;
    // Dragged rows found in the disk page's loaded disk; nothing when it shows another.
    std::function<std::optional<catalogue::DiskSelection>(const DiskRows&)> resolveDiskRows;
    // The disk page's selection ("Добавить файлы"); nothing when none.
    std::function<std::optional<DiskRows>()> diskPageSelection;
    // Dragged search results as copies; nothing when they are not the results shown.
    std::function<std::optional<FoundDrop>(const FoundRows&)> resolveFoundRows;
    // The selection of the search results' list or tree when it has the focus
    // ("Добавить файлы" with the results brought into the page); nothing otherwise.
    std::function<std::optional<FoundDrop>()> focusedResults;
};

class ThemesPage : public QWidget {
    Q_OBJECT
public:
    ThemesPage(catalogue::UserCatalogue& catalogue, IconLibrary& icons, FileTypeNames& types, ThemesPageHooks hooks,
               QWidget* parent = nullptr);
    ~ThemesPage() override;

    // The catalogue was loaded: the tree shows it.
    void catalogueLoaded();
    // The disk list changed (a disk deleted, renamed, stored or read again): disk
    // records the page looked at are gone.
    void disksChanged();
    // The menu "Каталог" with every command of the page.
    void addMenuTo(QMenuBar* bar);

    FileListPane* files() const { return files_; }
    // The column under the catalogue list that takes the panels brought into the page
    // (the disk browser, the search results).
    QSplitter* panelSplitter() const { return panelSplitter_; }
    ThemesTreeView* treeView() const { return tree_; }
    void setViewStyle(ViewStyle style);
    ViewStyle viewStyle() const;
    void setThumbnailSide(int side, bool interpolate);
    void setDescriptionShown(bool shown);

    catalogue::ThemesNode* selectedNode() const;
    void selectNode(const catalogue::ThemesNode* node);

    // What the file commands act on: the tree's link node, or the list's selected rows
    // (the current row when none is). A link to a whole disk in the tree is that disk.
    FileTarget fileTarget() const;
    // "Удалить" of the file menu: the node in the tree, the files in the list.
    bool mayDeleteFocused() const;
    void deleteFocused();

    // Adds rows of the loaded disk to a catalogue folder (a drop or "Добавить файлы").
    bool addDiskRows(catalogue::ThemesNode* target, const DiskRows& rows);
    // Adds search results to a catalogue folder, always as copies: the results page
    // calls this for rows (into the folder's own list) and for results folders.
    bool addFoundResults(catalogue::ThemesNode* target, const std::vector<store::TFileInfo>& files,
                         const std::vector<catalogue::FoundFolder>& folders = {});

signals:
    // Any change of the catalogue: copies of the tree (the search dialog's) are stale.
    void catalogueChanged();
    // Enter or a double click on a file row.
    void fileRowActivated();
    // A right click over a row, or over a link node, which is selected first.
    void filesMenuRequested(const QPoint& globalPos);
    // A drag of the list's rows began.
    void dragRequested();

private:
    void buildActions();
    void showNode(catalogue::ThemesNode* node);
    void updateActions();
    // Shows the outcome of a change; true when it was made.
    bool finish(const catalogue::ChangeResult& result, const catalogue::ThemesNode* select);
    void addFolder(bool asChild);
    void deleteSelectedNode();
    void renameNode(catalogue::ThemesNode& node, const QString& caption);
    void moveSelected(catalogue::MoveDirection direction);
    void sortSelected();
    void addFilesFromDiskPage();
    void deleteSelectedFiles();
    void sortList(int column);
    void showContextMenu(const QPoint& pos);
    void showListMenu(QAbstractItemView* view, const QPoint& pos);
    void refillDescription();
    bool acceptsDrop(const QMimeData* mime, catalogue::ThemesNode* target, bool before) const;
    bool drop(const QMimeData* mime, catalogue::ThemesNode* target, bool before);
    bool eventFilter(QObject* watched, QEvent* event) override;

    catalogue::UserCatalogue& catalogue_;
    IconLibrary& icons_;
    FileTypeNames& types_;
    ThemesPageHooks hooks_;
    TileCache tiles_;
    std::unique_ptr<ThemesTreeModel> treeModel_;
    std::unique_ptr<ThemesFilesModel> filesModel_;
    DiskImagesShelf images_;
    ListSort sort_{-1, false};
    bool descriptionShown_ = false;
    bool listFocus_ = false; // the list had the focus last, not the tree
    QSet<const catalogue::ThemesNode*> expanded_;

    QToolBar* tools_ = nullptr;
    QSplitter* panelSplitter_ = nullptr;
    ThemesTreeView* tree_ = nullptr;
    FileListPane* files_ = nullptr;
    DescriptionPanel* description_ = nullptr;
    QAction* addNode_ = nullptr;
    QAction* addChild_ = nullptr;
    QAction* deleteNode_ = nullptr;
    QAction* rename_ = nullptr;
    QAction* sortNode_ = nullptr;
    QAction* up_ = nullptr;
    QAction* down_ = nullptr;
    QAction* left_ = nullptr;
    QAction* right_ = nullptr;
    QAction* addFiles_ = nullptr;
    QAction* deleteFiles_ = nullptr;
};

} // namespace verolith::ui
