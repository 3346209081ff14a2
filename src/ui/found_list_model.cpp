/*
 * Presents the search results as a flat table model in two modes. List mode keeps order_,
 * positions into results_->files that showList fills with 0..n-1 and sortList reorders. Tree mode
 * keeps node_, the count folderBoundary_ of its leading plain-folder children, and sorted_, tagged
 * pairs naming its other children and its own results. rowAt turns a view row into a Row through
 * whichever structure the mode uses, and data, text, icon, tile, find and mimeData all go through
 * it. Every change of rows is wrapped in a model reset, and each reset also empties the tile
 * cache.
 */
#include "ui/found_list_model.h"

#include "store/disk_list.h"
#include "store/disk_order.h"
#include "store/name_order.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "ui/disk_images.h"
#include "ui/display_format.h"
#include "ui/file_list_model.h"
#include "ui/file_type_names.h"
#include "ui/found_rows_mime.h"
#include "ui/found_tree_model.h"
#include "ui/icon_library.h"
#include "ui/record_tile.h"
#include "ui/tile_cache.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace verolith::ui {

namespace {

// Tags of the sorted_ pairs. kChildRow makes the value a child index of node_, and kResultRow
// makes it a position in results_->files; rowAt and sortNodeRows read the tag to choose which.
constexpr std::int32_t kChildRow = 0;
constexpr std::int32_t kResultRow = 1;

// The columns of tree mode.
constexpr int TreeNameColumn = 0, TreeSizeColumn = 1, TreeTypeColumn = 2, TreeDateColumn = 3, TreeColumnCount = 4;

// The folder as the list shows it: the first archive marker left out.
QString shownFolder(const std::string& path)
{
    // Only the first '|' is removed, so \x|\y| shows as \x\y|.
    std::string shown = path;
    if (const size_t bar = shown.find('|'); bar != std::string::npos)
        shown.erase(bar, 1);
    return text::displayText(shown);
}

// A stable sort of positions by a key compared ascending; descending negates it.
template <typename Less>
void sortPositions(std::vector<std::int32_t>& order, bool descending, Less less)
{
    // Descending swaps the arguments rather than reversing the result, so equal keys keep their
    // current relative order in both directions.
    if (descending)
        std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) { return less(b, a); });
    else
        std::stable_sort(order.begin(), order.end(), less);
}

} // namespace

// icons_, types_ and tiles_ are held by reference, so those objects must outlive the model.
FoundListModel::FoundListModel(IconLibrary& icons, FileTypeNames& types, TileCache& tiles, QObject* parent)
    : QAbstractTableModel(parent), icons_(icons), types_(types), tiles_(tiles)
{
    // Tiles are kept by row, and every change of the rows resets the model.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { tiles_.reset(); });
}

void FoundListModel::setImagesLookup(std::function<const DiskImages*(const std::string&)> images)
{
    images_ = std::move(images);
    // Tiles drawn through the earlier lookup are dropped, so each one is drawn again through the
    // new one.
    tiles_.reset();
}

void FoundListModel::setThumbnailSide(int side, bool interpolate)
{
    thumbnailSide_ = side;
    interpolate_ = interpolate;
    // Cached tiles were drawn at the old side and smoothing, so they are dropped.
    tiles_.reset();
}

void FoundListModel::setIconStyle(bool on) { setDecorationFlag(iconStyle_, on); }

void FoundListModel::setLargeIcons(bool large) { setDecorationFlag(largeIcons_, large); }

void FoundListModel::setDecorationFlag(bool& flag, bool on)
{
    // An unchanged flag emits nothing. A change repaints only DecorationRole over every cell,
    // without a reset, so the selection and scroll position survive.
    if (flag == on)
        return;
    flag = on;
    // With no rows, index(rowCount() - 1, ...) would be invalid, so the signal is skipped.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DecorationRole});
}

// Disk display names are looked up once here for each disk of the results, falling back to the raw
// id when the list has no such disk. The mode is kept but both row structures are emptied, so the
// model has no rows until showList or showNode is called.
void FoundListModel::setResults(FoundResults* results, const store::DiskList& disks)
{
    beginResetModel();
    results_ = results;
    diskNames_.clear();
    if (results) {
        for (const std::string& id : results->disks.disks()) {
            const store::TCDInfo* disk = store::findDiskById(disks, id);
            diskNames_[id] = text::displayText(disk ? std::string_view(disk->Name) : std::string_view(id));
        }
    }
    order_.clear();
    node_ = nullptr;
    folderBoundary_ = 0;
    sorted_.clear();
    endResetModel();
}

QString FoundListModel::diskName(const std::string& diskId) const
{
    const auto found = diskNames_.find(diskId);
    // An id missing from the map is shown as its own text.
    return found != diskNames_.end() ? found->second : text::displayText(diskId);
}

void FoundListModel::showList()
{
    beginResetModel();
    mode_ = Mode::List;
    node_ = nullptr;
    sorted_.clear();
    folderBoundary_ = 0;
    // Row r shows result r; without results the list is empty.
    order_.resize(results_ ? results_->files.size() : 0);
    std::iota(order_.begin(), order_.end(), 0);
    endResetModel();
}

void FoundListModel::sortList(int column, bool descending, bool reverse)
{
    // Does nothing in tree mode or without results, and so begins no reset.
    if (mode_ != Mode::List || !results_)
        return;
    beginResetModel();
    auto& files = results_->files;
    auto at = [&](std::int32_t i) -> const store::TFileInfo& { return files[static_cast<size_t>(i)]; };
    // reverse ignores column and descending and only flips the current order, so it relies on
    // order_ already being sorted by that column.
    if (reverse) {
        std::reverse(order_.begin(), order_.end());
    } else {
        // The collator and name order are built once per sort, not once per comparison.
        const QCollator collator = store::nameCollator();
        const store::NameOrder names(collator);
        switch (column) {
        case DiskColumn: // the order of the search itself
            // Positions are indices in search order, so sorting by them restores that order, and
            // descending gives it backwards.
            sortPositions(order_, descending, [](std::int32_t a, std::int32_t b) { return a < b; });
            break;
        case NameColumn:
            sortPositions(order_, descending,
                          [&](std::int32_t a, std::int32_t b) { return names.compare(at(a).Name, at(b).Name) < 0; });
            break;
        case FolderColumn:
            sortPositions(order_, descending,
                          [&](std::int32_t a, std::int32_t b) { return names.compare(at(a).Path, at(b).Path) < 0; });
            break;
        case TypeColumn: {
            // Extensions compare by their bytes with letters folded, as stored.
            std::vector<std::string> extensions(files.size());
            // Each key is computed once before sorting, so a comparison only compares two strings.
            // The vector is indexed by result position, not by row.
            for (std::int32_t i : order_)
                extensions[static_cast<size_t>(i)] = text::toLowerCp1251(extensionOf(at(i).Name));
            sortPositions(order_, descending, [&](std::int32_t a, std::int32_t b) {
                return extensions[static_cast<size_t>(a)] < extensions[static_cast<size_t>(b)];
            });
            break;
        }
        case SizeColumn:
            sortPositions(order_, descending, [&](std::int32_t a, std::int32_t b) { return at(a).Size < at(b).Size; });
            break;
        case DateColumn:
            sortPositions(order_, descending, [&](std::int32_t a, std::int32_t b) { return at(a).Date < at(b).Date; });
            break;
        // An unknown column keeps the order, but the model is still reset.
        default: break;
        }
    }
    endResetModel();
}

// Switches to tree mode and releases order_, which tree mode never reads. Children before
// folderBoundary_ are shown directly by their index; the remaining children and the node's results
// go into sorted_ and are sorted together.
void FoundListModel::showNode(const FoundNode* node, ListSort sort)
{
    beginResetModel();
    mode_ = Mode::Tree;
    order_.clear();
    order_.shrink_to_fit();
    node_ = node;
    sorted_.clear();
    folderBoundary_ = 0;
    if (node) {
        const int childCount = static_cast<int>(node->children.size());
        // Starts at childCount so that when every child is a plain folder, none goes into sorted_.
        // With children folder, folder, archive, the boundary is 2 and sorted_ gets (kChildRow,
        // 2).
        folderBoundary_ = childCount;
        for (int i = 0; i < childCount; ++i) {
            if (!node->children[static_cast<size_t>(i)]->plainFolder()) {
                folderBoundary_ = i;
                break;
            }
        }
        for (int i = folderBoundary_; i < childCount; ++i)
            sorted_.push_back({kChildRow, i});
        // Rows are sorted only when the node has results of its own. Otherwise sorted_ holds only
        // archive children, which stay in tree order.
        if (node->hasRange()) {
            for (std::int32_t p = node->first; p < node->end; ++p)
                sorted_.push_back({kResultRow, p});
            sortNodeRows(sort);
        }
    }
    endResetModel();
}

// Copies each pair with its key precomputed, stable-sorts the copies and writes the pairs back. A
// column outside the tree columns, or fewer than two rows, leaves the order as it is.
void FoundListModel::sortNodeRows(ListSort sort)
{
    if (sort.column < 0 || sort.column >= TreeColumnCount || sorted_.size() < 2)
        return;
    const QCollator collator = store::nameCollator();
    const store::NameOrder names(collator);
    // Turns a pair into the child node or the result record it names.
    auto rowOf = [&](const store::TSortPair& pair) {
        return pair.key == kChildRow ? Row{node_->children[static_cast<size_t>(pair.value)].get(), nullptr}
                                     : Row{nullptr, &results_->files[static_cast<size_t>(pair.value)]};
    };
    struct Keyed {
        store::TSortPair pair;
        std::string_view name;
        QString type;
        std::int64_t size = 0;
        double date = 0;
    };
    std::vector<Keyed> rows;
    rows.reserve(sorted_.size());
    for (const auto& pair : sorted_) {
        const Row row = rowOf(pair);
        Keyed keyed{pair, {}, {}, 0, 0};
        keyed.name = row.node ? std::string_view(row.node->name) : std::string_view(row.file->Name);
        // The type name is looked up only when sorting by type, since it is the only key that
        // needs a lookup.
        if (sort.column == TreeTypeColumn)
            keyed.type = types_.typeName(extensionOf(keyed.name));
        // Archives count as empty and as old as can be.
        keyed.size = row.file ? row.file->Size : 0;
        // Because archives sit before results in sorted_ and the sort is stable, archives tied on
        // size 0 keep coming first.
        keyed.date = row.file ? row.file->Date : -1e9;
        rows.push_back(std::move(keyed));
    }
    auto ascending = [&](const Keyed& a, const Keyed& b) {
        switch (sort.column) {
        case TreeNameColumn: return names.compare(a.name, b.name) < 0;
        case TreeSizeColumn: return a.size < b.size;
        // Type names compare with the collator directly rather than through the name order.
        case TreeTypeColumn: return collator.compare(a.type, b.type) < 0;
        // Only the date column is left here, since columns out of range returned earlier.
        default: return a.date < b.date;
        }
    };
    if (sort.descending)
        std::stable_sort(rows.begin(), rows.end(), [&](const Keyed& a, const Keyed& b) { return ascending(b, a); });
    else
        std::stable_sort(rows.begin(), rows.end(), ascending);
    // rows has exactly one entry for each element of sorted_, so writing back index by index
    // replaces the order without resizing.
    for (size_t i = 0; i < rows.size(); ++i)
        sorted_[i] = rows[i].pair;
}

// Returns an empty Row when there are no results or the row is out of range. In tree mode, rows
// below folderBoundary_ are children by their own index, and later rows index sorted_ after the
// boundary is subtracted. With boundary 2 and sorted_ [(1,7),(0,2)], row 1 is child 1, row 2 is
// result 7 and row 3 is child 2.
FoundListModel::Row FoundListModel::rowAt(int r) const
{
    if (!results_ || r < 0 || r >= rowCount())
        return {};
    if (mode_ == Mode::List)
        return {nullptr, &results_->files[static_cast<size_t>(order_[static_cast<size_t>(r)])]};
    if (r < folderBoundary_)
        return {node_->children[static_cast<size_t>(r)].get(), nullptr};
    const auto& pair = sorted_[static_cast<size_t>(r - folderBoundary_)];
    if (pair.key == kChildRow)
        return {node_->children[static_cast<size_t>(pair.value)].get(), nullptr};
    return {nullptr, &results_->files[static_cast<size_t>(pair.value)]};
}

// A linear scan over the shown rows; -1 when the child is not shown.
int FoundListModel::rowOfChild(const FoundNode* child) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (rowAt(r).node == child)
            return r;
    return -1;
}

QString FoundListModel::caption(const Row& row) const
{
    return text::displayText(row.node ? std::string_view(row.node->name) : std::string_view(row.file->Name));
}

int FoundListModel::find(QStringView typed, int start) const
{
    const int count = rowCount();
    if (typed.isEmpty() || count == 0)
        return start;
    // The scan starts from start clamped into the rows, but the unclamped start is returned on a
    // miss. With 5 rows and start 3, rows 3, 4, 0, 1 and 2 are tested in that order.
    const int from = std::clamp(start, 0, count - 1);
    for (int step = 0; step < count; ++step) {
        const int r = (from + step) % count;
        if (caption(rowAt(r)).startsWith(typed, Qt::CaseInsensitive))
            return r;
    }
    return start;
}

int FoundListModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has children, which keeps the table flat.
    if (parent.isValid() || !results_)
        return 0;
    if (mode_ == Mode::List)
        return static_cast<int>(order_.size());
    return folderBoundary_ + static_cast<int>(sorted_.size());
}

int FoundListModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return mode_ == Mode::List ? int(ListColumnCount) : TreeColumnCount;
}

Qt::ItemFlags FoundListModel::flags(const QModelIndex& index) const
{
    // Every valid cell can be dragged; no cell accepts drops.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled
                           : Qt::NoItemFlags;
}

QStringList FoundListModel::mimeTypes() const { return {QString::fromLatin1(kFoundRowsMimeType)}; }

// A selection gives one index per cell, so the set keeps only the first index of each row. Results
// are sent as their position, found by pointer difference from files.data(). Nodes are sent as
// their index in foundTreeOrder, which is computed only once and only when a node row appears. A
// node missing from that order is left out.
QMimeData* FoundListModel::mimeData(const QModelIndexList& indexes) const
{
    if (!results_)
        return nullptr;
    FoundRows rows;
    rows.results = results_->tree.serial;
    std::vector<const FoundNode*> order;
    std::set<int> seen;
    for (const QModelIndex& index : indexes) {
        if (!seen.insert(index.row()).second)
            continue;
        const Row row = rowAt(index.row());
        if (row.file) {
            rows.positions.push_back(static_cast<std::int32_t>(row.file - results_->files.data()));
        } else if (row.node) {
            if (order.empty())
                order = foundTreeOrder(results_->tree);
            const auto at = std::find(order.begin(), order.end(), row.node);
            if (at != order.end())
                rows.nodes.push_back(static_cast<std::int32_t>(at - order.begin()));
        }
    }
    return encodeFoundRows(rows);
}

QVariant FoundListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    const bool list = mode_ == Mode::List;
    const int sizeColumn = list ? int(SizeColumn) : TreeSizeColumn;
    // The size header is right-aligned to match the size cells.
    if (role == Qt::TextAlignmentRole && section == sizeColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    static const QStringList listCaptions{QStringLiteral("Диск"),    QStringLiteral("Имя файла"),
                                          QStringLiteral("Каталог"), QStringLiteral("Тип"),
                                          QStringLiteral("Размер"),  QStringLiteral("Время")};
    static const QStringList treeCaptions{QStringLiteral("Имя файла"), QStringLiteral("Размер"), QStringLiteral("Тип"),
                                          QStringLiteral("Время")};
    // value returns an empty string for a section past the captions.
    return (list ? listCaptions : treeCaptions).value(section);
}

QVariant FoundListModel::data(const QModelIndex& index, int role) const
{
    const Row row = rowAt(index.row());
    if (!row.node && !row.file)
        return {};
    const bool list = mode_ == Mode::List;
    const int nameColumn = list ? int(DiskColumn) : TreeNameColumn;
    const int sizeColumn = list ? int(SizeColumn) : TreeSizeColumn;
    switch (role) {
    case Qt::DisplayRole: return text(row, index.column());
    case Qt::DecorationRole:
        // Icon styles put the icon on the caption column. The table puts it on the first column,
        // which is the disk column in list mode and the name column in tree mode.
        return index.column() == (iconStyle_ ? captionColumn() : nameColumn) ? QVariant(icon(row)) : QVariant();
    // Tiles are cached by view row, which is why every reset empties the cache.
    case ThumbnailTileRole: return tile(index.row(), row);
    case Qt::TextAlignmentRole:
        return index.column() == sizeColumn ? QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    // Folder and archive rows have no record number and give -1.
    case FileNumberRole: return row.file ? row.file->Number : -1;
    case IsFolderRowRole: return row.node != nullptr;
    default: return {};
    }
}

QString FoundListModel::text(const Row& row, int column) const
{
    if (mode_ == Mode::List) {
        // Every list row is a result, so row.file is dereferenced without a check.
        const store::TFileInfo& f = *row.file;
        switch (column) {
        case DiskColumn: return diskName(f.DiskId);
        case NameColumn: return text::displayText(f.Name);
        case FolderColumn: return shownFolder(f.Path);
        case TypeColumn: return types_.typeName(extensionOf(f.Name));
        case SizeColumn: return formatSize(SizeUnit::Kilobytes, f.Size);
        case DateColumn: return formatListDate(f.Date);
        default: return {};
        }
    }
    switch (column) {
    case TreeNameColumn: return caption(row);
    case TreeSizeColumn: return row.file ? formatSize(SizeUnit::Kilobytes, row.file->Size) : QString();
    case TreeTypeColumn:
        // Plain folders get a fixed caption. Archives, like results, are typed by the extension of
        // their name.
        if (row.node && row.node->plainFolder())
            return QStringLiteral("Папка с файлами");
        return types_.typeName(
            extensionOf(row.node ? std::string_view(row.node->name) : std::string_view(row.file->Name)));
    case TreeDateColumn: return row.file ? formatListDate(row.file->Date) : QString();
    default: return {};
    }
}

QIcon FoundListModel::icon(const Row& row) const
{
    if (row.node)
        return icons_.icon(foundNodeIcon(icons_, *row.node));
    // The record's IconIndex caches the extension lookup, with kIconNotLookedUp meaning it has not
    // yet been asked. The record is written through the Row's non-const pointer even inside this
    // const method.
    if (row.file->IconIndex == kIconNotLookedUp)
        row.file->IconIndex = icons_.extensionIcon(extensionOf(row.file->Name));
    // A negative index means the file takes its own icon from its disk's stored images, at large
    // or small size; the application icon is used when there is none.
    if (row.file->IconIndex < 0) {
        // A program shows the icon its scan stored, read from the result's own disk.
        const DiskImages* images = images_ ? images_(row.file->DiskId) : nullptr;
        const QIcon own = images ? images->ownIcon(row.file->Number, largeIcons_) : QIcon();
        return own.isNull() ? icons_.icon(kApplicationIcon) : own;
    }
    return icons_.icon(row.file->IconIndex);
}

QPixmap FoundListModel::tile(int rowIndex, const Row& row) const
{
    auto fallback = [&] { return icon(row); };
    // Folder and archive rows pass no images and number -1, so recordTile has only the fallback
    // icon to draw from.
    if (!row.file)
        return recordTile(tiles_, rowIndex, nullptr, -1, {}, fallback, thumbnailSide_, interpolate_);
    return recordTile(tiles_, rowIndex, images_ ? images_(row.file->DiskId) : nullptr, row.file->Number,
                      storedPicturesOf(*row.file), fallback, thumbnailSide_, interpolate_);
}

} // namespace verolith::ui
