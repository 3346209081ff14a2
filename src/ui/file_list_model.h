#pragma once
// The disk file list (four columns) as an item model over the loaded disk: rows come
// from FolderListing, texts and icons are made when a view asks for a row, and
// thumbnail tiles only when the delegate paints one.

#include "ui/file_rows_model.h"
#include "ui/folder_listing.h"

namespace verolith::ui {

class DiskImages;
class FileTypeNames;
class IconLibrary;
class TileCache;

enum FileListRole {
    FileNumberRole = Qt::UserRole + 1, // the number that keys the row's stored entries
    IsFolderRowRole,                   // a child folder or archive
    ThumbnailTileRole,                 // QPixmap of the thumbnail tile
};

class FileListModel : public FileRowsModel {
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn, ColumnCount };

    FileListModel(IconLibrary& icons, FileTypeNames& types, TileCache& tiles, QObject* parent = nullptr);

    // Shows a folder of the tree; the images are those of its disk. Null: no rows.
    void showFolder(const store::TDiskTreeNode* folder, store::TDiskTree* tree, const DiskImages* images,
                    ListSort sort);
    void clear();

    const FolderListing& listing() const { return listing_; }
    FolderListing::Row rowAt(int row) const { return listing_.row(row); }

    void setLargeIcons(bool large) override;
    void setThumbnailSide(int side, bool interpolate) override;
    int findRow(QStringView typed, int start) const override { return listing_.find(typed, start); }
    QString rowCaption(int row) const override { return listing_.caption(row); }
    bool isFolderRow(int row) const override { return listing_.row(row).node != nullptr; }
    bool isFileRow(int row) const override { return listing_.row(row).file != nullptr; }
    QList<int> columnWidths() const override { return {180, 100, 130, 100}; }
    // The loaded disk, named in the rows a drag carries.
    void setDiskId(std::string diskId) { diskId_ = std::move(diskId); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    QString text(const FolderListing::Row& row, int column) const;
    QIcon icon(const FolderListing::Row& row) const;
    QPixmap tile(const FolderListing::Row& row) const;
    QIcon ownIconOr(std::int32_t number, std::int32_t fallback) const;

    IconLibrary& icons_;
    FileTypeNames& types_;
    TileCache& tiles_;
    FolderListing listing_;
    const DiskImages* images_ = nullptr;
    std::string diskId_;
    // Archive members have no stored icons: their lookups are skipped.
    bool insideArchive_ = false;
    bool largeIcons_ = false;
    int thumbnailSide_ = 128;
    bool interpolate_ = true;
};

// The folder is an archive or lies inside one.
bool isInsideArchive(const store::TDiskTreeNode* folder);

} // namespace verolith::ui
