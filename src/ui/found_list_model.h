#pragma once
// The list of the search results page, a virtual model over the result records. In
// list mode it has one row per result (disk, name, folder, type, size, time) in an
// order of its own (4 bytes a row; the records never move). In tree mode it shows the
// selected node of the results tree as the disk page shows a folder: its plain
// subfolders first in tree order, then its archives and its results sorted together.

#include "store/sort_array.h"
#include "ui/folder_listing.h"
#include "ui/found_results.h"

#include <QAbstractTableModel>

#include <functional>
#include <string>
#include <unordered_map>

namespace verolith::store {
struct DiskList;
}

namespace verolith::ui {

class DiskImages;
class FileTypeNames;
class IconLibrary;
class TileCache;

class FoundListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Mode { Tree, List };
    enum ListColumn { DiskColumn, NameColumn, FolderColumn, TypeColumn, SizeColumn, DateColumn, ListColumnCount };

    struct Row {
        const FoundNode* node = nullptr;  // a child folder or archive (tree mode)
        store::TFileInfo* file = nullptr; // or a result
    };

    FoundListModel(IconLibrary& icons, FileTypeNames& types, TileCache& tiles, QObject* parent = nullptr);

    // The stored pictures of a disk of the results (null: none), for thumbnail tiles.
    void setImagesLookup(std::function<const DiskImages*(const std::string&)> images);
    void setThumbnailSide(int side, bool interpolate);
    // The icon styles show the name column with its icon; the table shows the icon in
    // the first column.
    void setIconStyle(bool on);
    // The large-icon style draws a program's own 32 x 32 icon, the others its 16 x 16 one.
    void setLargeIcons(bool large);
    // The column the icon styles show.
    int captionColumn() const { return mode_ == Mode::List ? int(NameColumn) : 0; }

    // The results to show (none: no rows); disk names are taken from the list now.
    void setResults(FoundResults* results, const store::DiskList& disks);
    FoundResults* results() const { return results_; }

    // List mode, rows in result order.
    void showList();
    // List mode sorted by a column: the same column again only reverses the rows.
    void sortList(int column, bool descending, bool reverse);
    // Tree mode: the rows of a node (null: none).
    void showNode(const FoundNode* node, ListSort sort);

    Mode mode() const { return mode_; }
    Row rowAt(int r) const;
    int rowOfChild(const FoundNode* child) const;
    // Type-ahead: the first row from `start` on, wrapping, whose name begins with the
    // text (case ignored); `start` when none does.
    int find(QStringView typed, int start) const;
    // Display name of a disk of the results.
    QString diskName(const std::string& diskId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Rows are dragged onto the user's catalogue.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    QString text(const Row& row, int column) const;
    QString caption(const Row& row) const;
    QIcon icon(const Row& row) const;
    QPixmap tile(int rowIndex, const Row& row) const;
    void sortNodeRows(ListSort sort);
    // Sets a flag the icons depend on and redraws them when it changed.
    void setDecorationFlag(bool& flag, bool on);

    IconLibrary& icons_;
    FileTypeNames& types_;
    TileCache& tiles_;
    std::function<const DiskImages*(const std::string&)> images_;
    int thumbnailSide_ = 128;
    bool interpolate_ = true;
    bool iconStyle_ = false;
    bool largeIcons_ = false;
    FoundResults* results_ = nullptr;
    std::unordered_map<std::string, QString> diskNames_;
    Mode mode_ = Mode::Tree;
    // List mode: result positions in row order.
    std::vector<std::int32_t> order_;
    // Tree mode.
    const FoundNode* node_ = nullptr;
    int folderBoundary_ = 0;
    store::TSortArray sorted_; // (0, child index) or (1, result position)
};

} // namespace verolith::ui
