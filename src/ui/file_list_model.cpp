/*
 * Serves the rows of one shown folder to the table and icon views. showFolder and clear reset the
 * model and empty the tile cache, and FolderListing then supplies the rows. data answers each role
 * on request with the row's text, icon, number or tile. Icons come from IconLibrary by extension,
 * and a disk's own stored icon from DiskImages is used except for rows inside archives. Tiles are
 * built from a stored thumbnail, an own icon or the list icon, and are kept in TileCache under the
 * row's number. mimeData carries the loaded disk id together with the folder and file numbers.
 */
#include "ui/file_list_model.h"

#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "ui/disk_images.h"
#include "ui/disk_rows_mime.h"
#include "ui/display_format.h"
#include "ui/file_type_names.h"
#include "ui/icon_library.h"
#include "ui/thumbnail_tile.h"
#include "ui/tile_cache.h"

#include <QApplication>
#include <QPalette>
#include <QSet>

namespace verolith::ui {

namespace {

// A folder row takes its node's number and a file row its file's; the row must have one of the two
// set.
std::int32_t numberOf(const FolderListing::Row& row) { return row.node ? row.node->info.Number : row.file->Number; }

} // namespace

bool isInsideArchive(const store::TDiskTreeNode* folder)
{
    // Walks from the folder up through every parent. The folder counts as inside an archive when
    // it or any ancestor is not a plain folder; a null folder gives false.
    for (auto* node = folder; node; node = node->parent)
        if (node->info.Kind != store::kPlainFolder)
            return true;
    return false;
}

FileListModel::FileListModel(IconLibrary& icons, FileTypeNames& types, TileCache& tiles, QObject* parent)
    : FileRowsModel(parent), icons_(icons), types_(types), tiles_(tiles)
{}

void FileListModel::showFolder(const store::TDiskTreeNode* folder, store::TDiskTree* tree, const DiskImages* images,
                               ListSort sort)
{
    beginResetModel();
    // Cached tiles are keyed by row number alone, so without this a new folder or disk would show
    // the previous one's pictures.
    tiles_.reset();
    images_ = images;
    // Worked out once per folder, so that icon and tile lookups do not walk the parents on every
    // paint.
    insideArchive_ = isInsideArchive(folder);
    listing_.show(folder, tree, sort, types_);
    endResetModel();
}

void FileListModel::clear()
{
    beginResetModel();
    tiles_.reset();
    listing_.clear();
    images_ = nullptr;
    endResetModel();
}

void FileListModel::setLargeIcons(bool large)
{
    // An unchanged setting returns at once, so every row is not repainted for nothing.
    if (large == largeIcons_)
        return;
    largeIcons_ = large;
    // Only the name column's decoration changes. The guard is needed because with no rows the end
    // index would be index(-1, 0), which is not valid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

void FileListModel::setThumbnailSide(int side, bool interpolate)
{
    if (side == thumbnailSide_ && interpolate == interpolate_)
        return;
    thumbnailSide_ = side;
    interpolate_ = interpolate;
    // The cached tiles were rendered at the old side or smoothing. No dataChanged is sent from
    // here; FileListPane re-applies the thumbnail style after calling this.
    tiles_.reset();
}

int FileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : listing_.rowCount(); }

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled
                           : Qt::NoItemFlags;
}

QStringList FileListModel::mimeTypes() const { return {QString::fromLatin1(kDiskRowsMimeType)}; }

QMimeData* FileListModel::mimeData(const QModelIndexList& indexes) const
{
    DiskRows rows{diskId_, {}, {}};
    // Views pass one index per selected cell, so a row selected across all four columns arrives
    // four times; seen keeps each row once.
    QSet<int> seen;
    for (const QModelIndex& index : indexes) {
        if (seen.contains(index.row()))
            continue;
        seen.insert(index.row());
        const FolderListing::Row row = listing_.row(index.row());
        if (row.node)
            rows.folderNumbers.push_back(row.node->info.Number);
        else if (row.file)
            rows.fileNumbers.push_back(row.file->Number);
    }
    // With no disk id or no rows the result is null, and the view then starts no drag.
    if (diskId_.empty() || seen.isEmpty())
        return nullptr;
    return encodeDiskRows(rows);
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
        case NameColumn: return QStringLiteral("Имя файла");
        case SizeColumn: return QStringLiteral("Размер");
        case TypeColumn: return QStringLiteral("Тип");
        case DateColumn: return QStringLiteral("Время");
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole && section == SizeColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    const FolderListing::Row row = listing_.row(index.row());
    // A row with neither a node nor a file yields no data for any role.
    if (!row.node && !row.file)
        return {};
    switch (role) {
    case Qt::DisplayRole: return text(row, index.column());
    case Qt::DecorationRole: return index.column() == NameColumn ? QVariant(icon(row)) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == SizeColumn ? QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case FileNumberRole: return numberOf(row);
    case IsFolderRowRole: return row.node != nullptr;
    case ThumbnailTileRole: return tile(row);
    default: return {};
    }
}

QString FileListModel::text(const FolderListing::Row& row, int column) const
{
    // Only folders that are not archives get the fixed type text; archive rows, like files, are
    // named by the type of their extension.
    const bool plainFolder = row.node && row.node->info.Kind != store::kArchiveFolder;
    switch (column) {
    case NameColumn:
        return text::displayText(row.node ? std::string_view(row.node->name) : std::string_view(row.file->Name));
    case SizeColumn: return formatSize(SizeUnit::Kilobytes, row.node ? row.node->info.Size : row.file->Size);
    case TypeColumn:
        if (plainFolder)
            return QStringLiteral("Папка с файлами");
        return types_.typeName(
            extensionOf(row.node ? std::string_view(row.node->name) : std::string_view(row.file->Name)));
    case DateColumn: return formatListDate(row.node ? row.node->info.Date : row.file->Date);
    default: return {};
    }
}

QIcon FileListModel::ownIconOr(std::int32_t number, std::int32_t fallback) const
{
    // An own icon is looked up only when the disk's images are set and the folder is not inside an
    // archive; if none is found, the library's fallback icon is used.
    if (images_ && !insideArchive_) {
        QIcon own = images_->ownIcon(number, largeIcons_);
        if (!own.isNull())
            return own;
    }
    return icons_.icon(fallback);
}

QIcon FileListModel::icon(const FolderListing::Row& row) const
{
    if (row.node) {
        if (row.node->info.Kind != store::kArchiveFolder)
            return icons_.icon(kClosedFolderIcon);
        const std::int32_t index = icons_.extensionIcon(extensionOf(row.node->name));
        // The kOwnIcon entry for an archive's extension asks for the archive's own stored icon,
        // with the application icon when it has none.
        return index == kOwnIcon ? ownIconOr(row.node->info.Number, kApplicationIcon) : icons_.icon(index);
    }
    // The extension lookup runs once per file and its result is stored in the record's IconIndex,
    // so later paints read it from there.
    if (row.file->IconIndex == kIconNotLookedUp)
        row.file->IconIndex = icons_.extensionIcon(extensionOf(row.file->Name));
    // A negative index asks for the file's own stored icon.
    if (row.file->IconIndex < 0)
        return ownIconOr(row.file->Number, kApplicationIcon);
    return icons_.icon(row.file->IconIndex);
}

QPixmap FileListModel::tile(const FolderListing::Row& row) const
{
    const std::int32_t number = numberOf(row);
    if (const QPixmap* cached = tiles_.find(number))
        return *cached;
    const std::string_view name = row.node ? std::string_view(row.node->name) : std::string_view(row.file->Name);
    // Lowercased with the cp1251 helper, so the picture and executable checks ignore case.
    const std::string extension = text::toLowerCp1251(extensionOf(name));
    const bool archiveRow = row.node && row.node->info.Kind == store::kArchiveFolder;
    const bool executable = isExecutableExtension(extension);
    QImage picture;
    QIcon icon;
    // Inside an archive only archive rows still have their stored picture or icon looked up.
    const bool lookUp = images_ && (archiveRow || !insideArchive_);
    if (lookUp && isPictureExtension(extension))
        picture = images_->thumbnail(number);
    // The own icon is tried only for executables and archives, and only when no thumbnail was
    // found.
    if (picture.isNull() && lookUp && (executable || archiveRow))
        icon = images_->ownIcon(number, true);
    // The row's own list icon: an archive shows its type's icon as in the table,
    // an executable without a stored icon the application icon.
    if (picture.isNull() && icon.isNull())
        icon = this->icon(row);
    const QPixmap rendered =
        renderTile(picture, icon, thumbnailSide_, interpolate_, QApplication::palette().color(QPalette::Base));
    // Kept under the row's number until the next reset, so repaints of the same row reuse it.
    tiles_.insert(number, rendered);
    return rendered;
}

} // namespace verolith::ui
