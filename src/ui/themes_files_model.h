#pragma once
// The catalogue list: the children of the selected catalogue node and its file
// records. Children before the boundary (a link's plain folder links) stay in tree
// order; the other children and the files are sorted together by the list's column.

#include "catalogue/themes_tree.h"
#include "ui/file_rows_model.h"
#include "ui/folder_listing.h"

#include <functional>
#include <string>
#include <vector>

namespace verolith::ui {

class DiskImages;
class FileTypeNames;
class IconLibrary;
class ThemesTreeModel;
class TileCache;

class ThemesFilesModel : public FileRowsModel {
    Q_OBJECT
public:
    enum Column { DiskColumn, NameColumn, FolderColumn, TypeColumn, SizeColumn, DateColumn, ColumnCount };

    struct Row {
        catalogue::ThemesNode* node = nullptr;  // a child node
        const store::TFileInfo* file = nullptr; // or a file record
        int fileIndex = -1;                     // the record's index in files()
    };

    ThemesFilesModel(IconLibrary& icons, FileTypeNames& types, TileCache& tiles, const ThemesTreeModel& tree,
                     QObject* parent = nullptr);

    // The name of a disk (display text; empty when it is not catalogued) and its stored
    // images (null when none).
    void setDiskLookups(std::function<QString(const std::string&)> name,
                        std::function<const DiskImages*(const std::string&)> images);

    // The file number of the object a link names, found in its disk's listing (-1: not found).
    void setNumberLookup(std::function<std::int32_t(catalogue::ThemesNode&)> number) { number_ = std::move(number); }

    void show(catalogue::ThemesNode* node, std::vector<store::TFileInfo> files, ListSort sort);
    void clear();
    catalogue::ThemesNode* shownNode() const { return node_; }
    const std::vector<store::TFileInfo>& files() const { return files_; }
    Row rowAt(int row) const;
    int rowOf(const catalogue::ThemesNode* child) const;

    void setLargeIcons(bool large) override;
    void setThumbnailSide(int side, bool interpolate) override;
    int findRow(QStringView typed, int start) const override;
    QString rowCaption(int row) const override;
    bool isFolderRow(int row) const override { return rowAt(row).node != nullptr; }
    bool isFileRow(int row) const override { return rowAt(row).file != nullptr; }
    QList<int> columnWidths() const override { return {82, 150, 200, 100, 90, 120}; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString text(const Row& row, int column) const;
    QIcon icon(const Row& row) const;
    QPixmap tile(int rowIndex, const Row& row) const;
    void sortRows(ListSort sort);

    IconLibrary& icons_;
    FileTypeNames& types_;
    TileCache& tiles_;
    const ThemesTreeModel& tree_;
    std::function<QString(const std::string&)> diskName_;
    std::function<const DiskImages*(const std::string&)> images_;
    std::function<std::int32_t(catalogue::ThemesNode&)> number_;
    catalogue::ThemesNode* node_ = nullptr;
    std::vector<store::TFileInfo> files_;
    int boundary_ = 0;
    // (0, child index) or (1, file index).
    std::vector<std::pair<int, int>> sorted_;
    bool largeIcons_ = false;
    int thumbnailSide_ = 128;
    bool interpolate_ = true;
};

// A link's name and folder as the list shows them: the last component of its path
// (archive mark and trailing backslash removed) and the rest.
std::pair<std::string, std::string> splitLinkPath(std::string_view path);

} // namespace verolith::ui
