/*
 * Builds the row list for one folder of a loaded disk tree and keeps it sorted by one of four
 * columns. Child nodes before the first archive node stay at the top in tree order; the remaining
 * children and the folder's file range go into sorted_ as pairs tagged child or file, and only
 * that part is sorted. Row numbers count the fixed children first and then the sorted pairs, so
 * row, caption, rowOf and find all translate through folderBoundary_. The listing keeps pointers
 * into the tree, so the tree must outlive it until show or clear runs again.
 */
#include "ui/folder_listing.h"

#include "store/disk_order.h"
#include "store/name_order.h"
#include "text/catalogue_name.h"
#include "ui/display_format.h"
#include "ui/file_type_names.h"

#include <QCollator>

#include <algorithm>
#include <future>
#include <numeric>
#include <unordered_map>

namespace verolith::ui {

namespace {

// Tags for the key of each sorted pair; the value is then an index into children_ or into
// tree_->files.
constexpr std::int32_t kChildRow = 0;
constexpr std::int32_t kFileRow = 1;

// Tree nodes keep the name of an archive without its marker, files their full name.
std::string_view rowName(const FolderListing::Row& row)
{
    return row.node ? std::string_view(row.node->name) : std::string_view(row.file->Name);
}

// The collator's sort keys of stored names, made on two threads: a key costs more
// than the sort that uses it. Each thread has a collator of its own.
std::vector<QCollatorSortKey> nameSortKeys(const std::vector<std::string_view>& names)
{
    // Keys for names[from, to) in the same order, so the two halves join back into one list
    // aligned with names.
    auto keysOf = [&](size_t from, size_t to) {
        const QCollator collator = store::nameCollator();
        std::vector<QCollatorSortKey> keys;
        keys.reserve(to - from);
        for (size_t k = from; k < to; ++k)
            keys.push_back(collator.sortKey(text::displayText(names[k])));
        return keys;
    };
    constexpr size_t kWorthAThread = 2000;
    // Below 2000 names no second thread starts; e.g. 5000 names split into 0–2499 here and
    // 2500–4999 on the async thread.
    if (names.size() < kWorthAThread)
        return keysOf(0, names.size());
    const size_t half = names.size() / 2;
    auto second = std::async(std::launch::async, keysOf, half, names.size());
    std::vector<QCollatorSortKey> keys = keysOf(0, half);
    // get() waits for the second half and rethrows any exception it threw.
    std::vector<QCollatorSortKey> rest = second.get();
    keys.insert(keys.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    return keys;
}

} // namespace

void FolderListing::clear()
{
    tree_ = nullptr;
    children_.clear();
    folderBoundary_ = 0;
    sorted_.clear();
}

void FolderListing::show(const store::TDiskTreeNode* folder, store::TDiskTree* tree, ListSort sort,
                         FileTypeNames& types)
{
    clear();
    if (!folder || !tree)
        return;
    tree_ = tree;
    for (const auto& child : folder->children)
        children_.push_back(child.get());
    const int childCount = static_cast<int>(children_.size());
    // With no archive child the boundary is the child count, so every child is a fixed row and
    // only files are sorted.
    folderBoundary_ = childCount;
    for (int i = 0; i < childCount; ++i) {
        // The first archive child ends the fixed part; every child after it, archive or not, joins
        // the sorted part.
        if (children_[i]->info.Kind == store::kArchiveFolder) {
            folderBoundary_ = i;
            break;
        }
    }
    // A damaged listing must not make the range point outside the file list.
    const auto& range = folder->info.FileRange;
    const std::int32_t fileCount = static_cast<std::int32_t>(tree->files.size());
    // Clamping keeps the range inside tree->files; e.g. first -3 and last 99 with 50 files give
    // 0..49, and a last below first adds no file rows.
    const std::int32_t first = std::max(range.first, 0);
    const std::int32_t last = std::min(range.last, fileCount - 1);
    // The max with 0 keeps a reversed range from turning into a huge unsigned reserve.
    sorted_.reserve(static_cast<size_t>(childCount - folderBoundary_)
                    + static_cast<size_t>(std::max(last - first + 1, 0)));
    for (int i = folderBoundary_; i < childCount; ++i)
        sorted_.push_back({kChildRow, i});
    for (std::int32_t j = first; j <= last; ++j)
        sorted_.push_back({kFileRow, j});
    sortRows(sort, types);
}

FolderListing::Row FolderListing::row(int r) const
{
    // An out-of-range row gives an empty Row, which caption turns into an empty string.
    if (r < 0 || r >= rowCount())
        return {};
    if (r < folderBoundary_)
        return {children_[r], nullptr};
    const auto& pair = sorted_[static_cast<size_t>(r - folderBoundary_)];
    if (pair.key == kChildRow)
        return {children_[pair.value], nullptr};
    return {nullptr, &tree_->files[static_cast<size_t>(pair.value)]};
}

QString FolderListing::caption(int r) const
{
    const Row found = row(r);
    if (!found.node && !found.file)
        return {};
    return text::displayText(rowName(found));
}

// Searches linearly, the fixed part first and then the child pairs of the sorted part; file rows
// never match, and -1 means the node is not listed.
int FolderListing::rowOf(const store::TDiskTreeNode* child) const
{
    for (int r = 0; r < folderBoundary_; ++r)
        if (children_[static_cast<size_t>(r)] == child)
            return r;
    for (size_t k = 0; k < sorted_.size(); ++k)
        if (sorted_[k].key == kChildRow && children_[static_cast<size_t>(sorted_[k].value)] == child)
            return folderBoundary_ + static_cast<int>(k);
    return -1;
}

void FolderListing::sortRows(ListSort sort, FileTypeNames& types)
{
    // Only columns 0 to 3 sort; any other column, or fewer than two sortable rows, leaves the
    // current order.
    if (sort.column < 0 || sort.column > 3 || sorted_.size() < 2)
        return;
    struct Keyed {
        store::TSortPair pair;
        std::string_view name; // stored, for the name column
        std::int64_t key = 0;  // the size, or the rank of the type or the name
        double date = 0;
    };
    std::vector<Keyed> rows;
    rows.reserve(sorted_.size());
    // The program's one name order, the same as the tree's and the disk list's.
    const QCollator collator = store::nameCollator();
    const store::NameOrder names(collator);
    // Stays true while every name passes isPlain; one other name switches the whole name sort to
    // collator ranks.
    bool plainNames = true;
    // Type names by extension, looked up once each; ranked once by the collator.
    std::unordered_map<std::string, std::size_t> typeOf;
    std::vector<QString> typeNames;
    for (const auto& pair : sorted_) {
        Keyed keyed{pair, {}, 0, 0};
        const Row found = pair.key == kChildRow ? Row{children_[pair.value], nullptr}
                                                : Row{nullptr, &tree_->files[static_cast<size_t>(pair.value)]};
        switch (sort.column) {
        case 0:
            keyed.name = rowName(found);
            plainNames = plainNames && names.isPlain(keyed.name);
            break;
        case 1: keyed.key = found.node ? found.node->info.Size : found.file->Size; break;
        case 2: {
            // Archive nodes keep their name without the marker, so both kinds give
            // the extension of the archive or file name.
            const std::string extension(extensionOf(rowName(found)));
            // Each distinct extension gets the next index into typeNames, and typeName is asked
            // only on first sight; e.g. .txt, .jpg, .txt give keys 0, 1, 0.
            auto [at, added] = typeOf.try_emplace(extension, typeNames.size());
            if (added)
                typeNames.push_back(types.typeName(extension));
            keyed.key = static_cast<std::int64_t>(at->second);
            break;
        }
        default: keyed.date = found.node ? found.node->info.Date : found.file->Date; break;
        }
        rows.push_back(keyed);
    }
    // Names or types compared through the collator are ranked first, each once: the
    // sort then compares numbers.
    auto rankBy = [&](std::vector<std::size_t>& order, auto less) {
        std::vector<std::int64_t> rank(order.size());
        std::sort(order.begin(), order.end(), less);
        for (size_t k = 1; k < order.size(); ++k)
            rank[order[k]] = rank[order[k - 1]] + (less(order[k - 1], order[k]) ? 1 : 0);
        return rank;
    };
    if (sort.column == 2) {
        std::vector<std::size_t> order(typeNames.size());
        std::iota(order.begin(), order.end(), 0);
        const auto rank = rankBy(
            order, [&](std::size_t a, std::size_t b) { return collator.compare(typeNames[a], typeNames[b]) < 0; });
        for (Keyed& row : rows)
            row.key = rank[static_cast<size_t>(row.key)];
    } else if (sort.column == 0 && !plainNames) {
        std::vector<std::string_view> texts;
        texts.reserve(rows.size());
        for (const Keyed& row : rows)
            texts.push_back(row.name);
        const std::vector<QCollatorSortKey> sortKeys = nameSortKeys(texts);
        std::vector<std::size_t> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        const auto rank =
            rankBy(order, [&](std::size_t a, std::size_t b) { return sortKeys[a].compare(sortKeys[b]) < 0; });
        for (size_t k = 0; k < rows.size(); ++k)
            rows[k].key = rank[k];
    }
    // Plain names are compared directly with comparePlain, with no sort keys or ranks.
    const bool byName = sort.column == 0 && plainNames;
    auto ascending = [&](const Keyed& a, const Keyed& b) {
        if (byName)
            return names.comparePlain(a.name, b.name) < 0;
        if (sort.column == 3)
            return a.date < b.date;
        return a.key < b.key;
    };
    // Descending uses the same comparison with the arguments swapped.
    if (sort.descending)
        std::sort(rows.begin(), rows.end(), [&](const Keyed& a, const Keyed& b) { return ascending(b, a); });
    else
        std::sort(rows.begin(), rows.end(), ascending);
    // Only the pairs are written back; rows was built one-for-one from sorted_, so the sizes
    // match.
    for (size_t i = 0; i < rows.size(); ++i)
        sorted_[i] = rows[i].pair;
}

int FolderListing::find(QStringView typed, int start) const
{
    // An empty search leaves the current row.
    if (typed.isEmpty())
        return start;
    auto matches = [&](int r) { return caption(r).startsWith(typed, Qt::CaseInsensitive); };
    const int sortedCount = static_cast<int>(sorted_.size());
    // The first two loops run from start to the last row, fixed part then sorted part; the last
    // two wrap round to rows before start.
    for (int r = std::max(start, 0); r < folderBoundary_; ++r)
        if (matches(r))
            return r;
    for (int k = std::max(start - folderBoundary_, 0); k < sortedCount; ++k)
        if (matches(folderBoundary_ + k))
            return folderBoundary_ + k;
    for (int r = 0; r <= std::min(start - 1, folderBoundary_ - 1); ++r)
        if (matches(r))
            return r;
    for (int k = 0; k <= std::min(start - 1, sortedCount - 1); ++k)
        if (matches(folderBoundary_ + k))
            return folderBoundary_ + k;
    // When nothing matches, start is returned unchanged, so the current row stays.
    return start;
}

} // namespace verolith::ui
