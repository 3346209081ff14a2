/*
 * Builds the catalogue list from one shown node: its children plus a vector of file records, each
 * row resolving through rowAt to either a node or a record. show splits the children at boundary_,
 * keeps those before it in tree order, and puts the rest and all records into sorted_, an index
 * list that sortRows reorders without moving the data. data turns a row into column text, an icon
 * or a thumbnail tile, and uses the injected disk-name, disk-image and file-number lookups where
 * the node or record alone has no answer. Showing another node and changing the thumbnail side
 * both reset the tile cache.
 */
#include "ui/themes_files_model.h"

#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "ui/disk_images.h"
#include "ui/display_format.h"
#include "ui/file_list_model.h"
#include "ui/file_type_names.h"
#include "ui/icon_library.h"
#include "ui/record_tile.h"
#include "ui/themes_tree_model.h"
#include "ui/tile_cache.h"

#include <algorithm>

namespace verolith::ui {

using catalogue::ThemesNode;

namespace {

const QString kNoValue = QStringLiteral("...");

std::string withoutArchiveMarks(std::string_view text)
{
    std::string out(text);
    // Removes every '|' wherever it stands; for example, "a.zip|\docs" becomes "a.zip\docs".
    out.erase(std::remove(out.begin(), out.end(), '|'), out.end());
    return out;
}

int compareTexts(std::string_view a, std::string_view b) { return text::compareIgnoreCase(a, b); }

template <typename T>
int compareValues(T a, T b)
{
    // Uses only operator<, giving -1, 0 or 1 as the three-way result that the sort comparator
    // expects.
    return a < b ? -1 : b < a ? 1 : 0;
}

} // namespace

std::pair<std::string, std::string> splitLinkPath(std::string_view path)
{
    std::string clean = withoutArchiveMarks(path);
    // Trailing backslashes go first, so a path ending in one or more backslashes still yields its
    // last real component.
    while (!clean.empty() && clean.back() == '\\')
        clean.pop_back();
    // For example, "C\games\doom|" gives name "doom" and folder "C\games"; a path with no
    // backslash is all name, with an empty folder.
    const size_t slash = clean.rfind('\\');
    if (slash == std::string::npos)
        return {clean, std::string()};
    return {clean.substr(slash + 1), clean.substr(0, slash)};
}

ThemesFilesModel::ThemesFilesModel(IconLibrary& icons, FileTypeNames& types, TileCache& tiles,
                                   const ThemesTreeModel& tree, QObject* parent)
    : FileRowsModel(parent), icons_(icons), types_(types), tiles_(tiles), tree_(tree)
{}

void ThemesFilesModel::setDiskLookups(std::function<QString(const std::string&)> name,
                                      std::function<const DiskImages*(const std::string&)> images)
{
    diskName_ = std::move(name);
    images_ = std::move(images);
}

void ThemesFilesModel::show(ThemesNode* node, std::vector<store::TFileInfo> files, ListSort sort)
{
    beginResetModel();
    // The cached tiles belong to the previous listing, so they are dropped with it.
    tiles_.reset();
    node_ = node;
    files_ = std::move(files);
    boundary_ = 0;
    sorted_.clear();
    if (node_) {
        const auto& children = node_->children;
        boundary_ = static_cast<int>(children.size());
        // Only for kinds 'D' and 'L' does the boundary move, to the first kind 'A' child; for
        // example, children L1, L2, A1, L3 give boundary 2 and sorted_ entries for A1 and L3. When
        // no kind 'A' child exists, find_if returns end and the boundary stays at the child count.
        // For other kinds every child stays before the boundary, and only records are sorted.
        if (node_->kind() == 'D' || node_->kind() == 'L') {
            auto firstArchive =
                std::find_if(children.begin(), children.end(), [](const auto& c) { return c->kind() == 'A'; });
            boundary_ = static_cast<int>(firstArchive - children.begin());
        }
        // Entries are (0, child index) for children past the boundary and (1, record index) for
        // records, so sorting never copies a node or a record.
        for (int i = boundary_; i < static_cast<int>(children.size()); ++i)
            sorted_.emplace_back(0, i);
        for (int i = 0; i < static_cast<int>(files_.size()); ++i)
            sorted_.emplace_back(1, i);
        // sortRows dereferences node_ when it builds rows, which is why it runs only inside this
        // branch.
        sortRows(sort);
    }
    endResetModel();
}

void ThemesFilesModel::clear() { show(nullptr, {}, {}); }

void ThemesFilesModel::sortRows(ListSort sort)
{
    // A negative column keeps the order in which show pushed the entries: children past the
    // boundary first, then records.
    if (sort.column < 0)
        return; // no column chosen yet: tree order, then the records as stored
    // Disks compare by their display name when a name lookup is set, otherwise by the raw disk id.
    auto diskOf = [this](const Row& r) {
        const std::string& id = r.file ? r.file->DiskId : r.node->info.DiskId;
        return diskName_ ? diskName_(id).toStdString() : id;
    };
    auto compare = [&](const Row& a, const Row& b) -> int {
        auto nameOf = [](const Row& r) { return r.file ? r.file->Name : r.node->caption; };
        switch (sort.column) {
        case DiskColumn: return compareTexts(diskOf(a), diskOf(b));
        case NameColumn: return compareTexts(nameOf(a), nameOf(b));
        case FolderColumn: {
            auto folderOf = [](const Row& r) {
                // A child's folder is its path without the last component, with a backslash
                // appended; a record's folder is its Path with the archive marks removed.
                return r.file ? withoutArchiveMarks(r.file->Path) : splitLinkPath(r.node->info.Path).second + "\\";
            };
            return compareTexts(folderOf(a), folderOf(b));
        }
        case TypeColumn: {
            auto typeOf = [this](const Row& r) {
                // Children have no type name, so under this column they compare as empty strings,
                // which sort before any record that has one.
                return r.file ? types_.typeName(extensionOf(r.file->Name)) : QString();
            };
            return QString::compare(typeOf(a), typeOf(b), Qt::CaseInsensitive);
        }
        case SizeColumn:
            return compareValues(a.file ? a.file->Size : a.node->info.Size, b.file ? b.file->Size : b.node->info.Size);
        case DateColumn:
            return compareValues(a.file ? a.file->Date : a.node->info.Date, b.file ? b.file->Date : b.node->info.Date);
        // An unknown column makes every pair equal, so stable_sort keeps the order that show
        // pushed.
        default: return 0;
        }
    };
    auto rowOfPair = [this](const std::pair<int, int>& p) {
        // A Row is rebuilt from the entry on every comparison; a child row carries fileIndex -1.
        return p.first == 0 ? Row{node_->children[static_cast<size_t>(p.second)].get(), nullptr, -1}
                            : Row{nullptr, &files_[static_cast<size_t>(p.second)], p.second};
    };
    std::stable_sort(sorted_.begin(), sorted_.end(), [&](const auto& x, const auto& y) {
        const int c = compare(rowOfPair(x), rowOfPair(y));
        // Descending flips the test, not the comparison, so rows that compare equal keep their
        // pushed order in both directions.
        return sort.descending ? c > 0 : c < 0;
    });
}

ThemesFilesModel::Row ThemesFilesModel::rowAt(int row) const
{
    if (!node_ || row < 0)
        return {};
    // Rows below the boundary index the children directly; later rows are offset into sorted_, so
    // with boundary 2, row 5 reads sorted_[3].
    if (row < boundary_)
        return {node_->children[static_cast<size_t>(row)].get(), nullptr, -1};
    const size_t k = static_cast<size_t>(row - boundary_);
    // Rows past the end give an empty Row with both pointers null, which data turns into an empty
    // QVariant.
    if (k >= sorted_.size())
        return {};
    const auto& p = sorted_[k];
    if (p.first == 0)
        return {node_->children[static_cast<size_t>(p.second)].get(), nullptr, -1};
    return {nullptr, &files_[static_cast<size_t>(p.second)], p.second};
}

int ThemesFilesModel::rowOf(const ThemesNode* child) const
{
    // A linear scan through rowAt, since sorted_ has no reverse index; returns -1 when the child
    // is not a row.
    for (int r = 0; r < rowCount(); ++r)
        if (rowAt(r).node == child)
            return r;
    return -1;
}

void ThemesFilesModel::setLargeIcons(bool large)
{
    if (large == largeIcons_)
        return;
    largeIcons_ = large;
    // Only the name column carries icons, so only its DecorationRole is refreshed.
    if (rowCount() > 0)
        emit dataChanged(index(0, NameColumn), index(rowCount() - 1, NameColumn), {Qt::DecorationRole});
}

void ThemesFilesModel::setThumbnailSide(int side, bool interpolate)
{
    thumbnailSide_ = side;
    interpolate_ = interpolate;
    // Tiles made at the old side are dropped; no dataChanged is emitted here.
    tiles_.reset();
}

QString ThemesFilesModel::rowCaption(int row) const
{
    const Row r = rowAt(row);
    if (r.file)
        return text::displayText(r.file->Name);
    return r.node ? text::displayText(r.node->caption) : QString();
}

int ThemesFilesModel::findRow(QStringView typed, int start) const
{
    const int count = rowCount();
    for (int k = 0; k < count; ++k) {
        // The search wraps around from start: with start 3 of 5 rows, it tries 3, 4, 0, 1, 2. With
        // no rows the loop never runs, so the modulo by zero is never reached, and start comes
        // back unchanged, as it also does when nothing matches.
        const int r = (start + k) % count;
        if (rowCaption(r).startsWith(typed, Qt::CaseInsensitive))
            return r;
    }
    return start;
}

int ThemesFilesModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: any valid parent has no rows, and with no shown node the list is empty.
    return parent.isValid() || !node_ ? 0 : boundary_ + static_cast<int>(sorted_.size());
}

int ThemesFilesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

Qt::ItemFlags ThemesFilesModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QVariant ThemesFilesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        static const char16_t* const kCaptions[] = {u"Диск", u"Имя файла", u"Каталог", u"Тип", u"Размер", u"Время"};
        // Sections out of range give an empty QVariant instead of reading past the captions.
        return section >= 0 && section < ColumnCount ? QString::fromUtf16(kCaptions[section]) : QVariant();
    }
    if (role == Qt::TextAlignmentRole && section == SizeColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ThemesFilesModel::data(const QModelIndex& index, int role) const
{
    const Row row = rowAt(index.row());
    if (!row.node && !row.file)
        return {};
    switch (role) {
    case Qt::DisplayRole: return text(row, index.column());
    case Qt::DecorationRole: return index.column() == NameColumn ? QVariant(icon(row)) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == SizeColumn ? QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    // The custom roles let the views read a row's file number, whether it opens a folder, and its
    // tile without knowing Row; a child row gives the number stored in its node's info.
    case FileNumberRole: return row.file ? row.file->Number : row.node->info.Number;
    case IsFolderRowRole: return row.node != nullptr;
    case ThumbnailTileRole: return tile(index.row(), row);
    default: return {};
    }
}

QString ThemesFilesModel::text(const Row& row, int column) const
{
    auto diskName = [this](const std::string& id) { return diskName_ ? diskName_(id) : QString(); };
    if (row.file) {
        switch (column) {
        case DiskColumn: return diskName(row.file->DiskId);
        case NameColumn: return text::displayText(row.file->Name);
        case FolderColumn: return text::displayText(withoutArchiveMarks(row.file->Path));
        case TypeColumn: return types_.typeName(extensionOf(row.file->Name));
        case SizeColumn: return formatSize(SizeUnit::Kilobytes, row.file->Size);
        case DateColumn: return formatListDate(row.file->Date);
        default: return {};
        }
    }
    const ThemesNode& n = *row.node;
    // Folder-kind nodes show placeholders for disk and folder, while other nodes take these from
    // their info. A kind 'D' node shows its caption as its name; other non-folder nodes show the
    // last component of their path.
    const bool folder = catalogue::isFolderKind(n.kind());
    switch (column) {
    case DiskColumn: return folder ? kNoValue : diskName(n.info.DiskId);
    case NameColumn:
        return folder || n.kind() == 'D' ? text::displayText(n.caption)
                                         : text::displayText(splitLinkPath(n.info.Path).first);
    case FolderColumn: return folder ? kNoValue : text::displayText(splitLinkPath(n.info.Path).second);
    // Every child row gets the same type text, whatever its kind.
    case TypeColumn: return QStringLiteral("Папка с файлами");
    case SizeColumn: return formatSize(SizeUnit::Kilobytes, n.info.Size);
    case DateColumn: return kNoValue;
    default: return {};
    }
}

QIcon ThemesFilesModel::icon(const Row& row) const
{
    if (row.node)
        return tree_.nodeIcon(*row.node);
    // The extension's icon index is looked up once and cached in the record itself, written
    // through the cast into the copy that files_ owns.
    auto& file = const_cast<store::TFileInfo&>(*row.file);
    if (file.IconIndex == kIconNotLookedUp)
        file.IconIndex = icons_.extensionIcon(extensionOf(file.Name));
    // For a negative index, the record's own icon stored on its disk is tried at the current icon
    // size, and the application icon is used when there is none.
    if (file.IconIndex < 0) {
        const DiskImages* images = images_ ? images_(file.DiskId) : nullptr;
        QIcon own = images ? images->ownIcon(file.Number, largeIcons_) : QIcon();
        return own.isNull() ? icons_.icon(kApplicationIcon) : own;
    }
    return icons_.icon(file.IconIndex);
}

QPixmap ThemesFilesModel::tile(int rowIndex, const Row& row) const
{
    auto fallback = [&] { return icon(row); };
    // A record passes its disk's images and its stored-picture flags; recordTile falls back to the
    // row's icon through the lambda.
    if (row.file)
        return recordTile(tiles_, rowIndex, images_ ? images_(row.file->DiskId) : nullptr, row.file->Number,
                          storedPicturesOf(*row.file), fallback, thumbnailSide_, interpolate_);
    // A link tries the thumbnail and the large icon stored for the object it names.
    if (catalogue::isLinkKind(row.node->kind()) && images_ && number_) {
        const DiskImages* images = images_(row.node->info.DiskId);
        const std::int32_t number = images ? number_(*row.node) : -1;
        return recordTile(tiles_, rowIndex, images, number, {true, true}, fallback, thumbnailSide_, interpolate_);
    }
    // Folder nodes, and links whose lookups are unset, get a tile with no image source, so only
    // the fallback icon is used.
    return recordTile(tiles_, rowIndex, nullptr, -1, {}, fallback, thumbnailSide_, interpolate_);
}

} // namespace verolith::ui
