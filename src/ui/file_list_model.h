#pragma once
// The disk file list (four columns) as an item model over the loaded disk: rows come
// from FolderListing, texts and icons are made when a view asks for a row, and
// thumbnail tiles only when the delegate paints one.

#include "ui/folder_listing.h"

#include <QAbstractTableModel>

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

class FileListModel : public QAbstractTableModel {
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

    // Own icons are drawn large in the large-icon style.
    void setLargeIcons(bool large);
    void setThumbnailSide(int side, bool interpolate);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QMimeData* mimeData(const QModelIndexList&) const override { return nullptr; }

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
    // Archive members have no stored icons: their lookups are skipped.
    bool insideArchive_ = false;
    bool largeIcons_ = false;
    int thumbnailSide_ = 128;
    bool interpolate_ = true;
};

// The folder is an archive or lies inside one.
bool isInsideArchive(const store::TDiskTreeNode* folder);

} // namespace verolith::ui
