/*
 * Orders search results. FoundDiskOrder collects disk ids, each once, and rank gives each disk a
 * distinct rank by its collated display name. Files then order by rank, path and name.
 * orderByPathAndName first sorts stretches of equal stored path, then sorts names within each run
 * of paths that compare equal. SortTexts compares plain texts directly and converts the others to
 * display text lazily. sortFoundFiles does this per rank and permutes the vector in place. rank
 * must run after the adds and before rankOf.
 */
#include "search/found_order.h"

#include "store/disk_order.h"
#include "store/name_order.h"
#include "text/catalogue_name.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace verolith::search {

void FoundDiskOrder::add(std::string_view diskId)
{
    // A linear search keeps each id once, in the order first met.
    if (std::find(disks_.begin(), disks_.end(), diskId) == disks_.end())
        disks_.emplace_back(diskId);
}

void FoundDiskOrder::rank(const store::DiskList& list)
{
    std::vector<QString> names;
    names.reserve(disks_.size());
    for (const auto& id : disks_) {
        const store::TCDInfo* disk = store::findDiskById(list, id);
        // An id missing from the list gets an empty name and sorts by it like any other.
        names.push_back(disk ? text::displayText(disk->Name) : QString());
    }
    std::vector<size_t> byName(disks_.size());
    std::iota(byName.begin(), byName.end(), 0);
    QCollator collator = store::nameCollator();
    // The sort is stable, so disks with equal names keep their add order. Each still gets its own
    // rank r, its position here.
    std::stable_sort(byName.begin(), byName.end(),
                     [&](size_t a, size_t b) { return collator.compare(names[a], names[b]) < 0; });
    ranks_.clear();
    for (size_t r = 0; r < byName.size(); ++r)
        ranks_[disks_[byName[r]]] = static_cast<int>(r);
}

int FoundDiskOrder::rankOf(std::string_view diskId) const
{
    auto it = ranks_.find(std::string(diskId));
    // -1 for an unranked disk puts its files before those of every ranked disk.
    return it == ranks_.end() ? -1 : it->second;
}

int compareFoundFiles(const store::TFileInfo& a, const store::TFileInfo& b, const FoundDiskOrder& order,
                      const QCollator& collator)
{
    int ra = order.rankOf(a.DiskId), rb = order.rankOf(b.DiskId);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    // A nonzero collator result is returned as it is, so callers should test only its sign.
    if (int c = collator.compare(text::displayText(a.Path), text::displayText(b.Path)))
        return c;
    return collator.compare(text::displayText(a.Name), text::displayText(b.Name));
}

namespace {

// Stored texts compared in the name order; each is converted for the collator at most
// once, and plain ones never.
class SortTexts {
public:
    SortTexts(const QCollator& collator, size_t count) : collator_(collator), order_(collator)
    {
        texts_.reserve(count);
    }

    void add(std::string_view stored) { texts_.push_back({stored, order_.isPlain(stored)}); }

    int compare(size_t a, size_t b) const
    {
        const Text& x = texts_[a];
        const Text& y = texts_[b];
        // Two plain texts compare by NameOrder on the stored bytes with no conversion. Any other
        // pair goes through the collator on display text.
        if (x.plain && y.plain)
            return order_.comparePlain(x.stored, y.stored);
        return collator_.compare(display(a), display(b));
    }

    // A stable sort of positions that leaves a stretch already in order untouched.
    void sort(std::vector<size_t>::iterator first, std::vector<size_t>::iterator last) const
    {
        auto less = [this](size_t a, size_t b) { return compare(a, b) < 0; };
        if (!std::is_sorted(first, last, less))
            std::stable_sort(first, last, less);
    }

private:
    struct Text {
        std::string_view stored;
        bool plain;
    };

    const QString& display(size_t k) const
    {
        // The cache is sized on first use, so it is never allocated while every compared pair is
        // plain.
        if (displays_.empty())
            displays_.resize(texts_.size());
        if (!displays_[k])
            displays_[k] = text::displayText(texts_[k].stored);
        return *displays_[k];
    }

    const QCollator& collator_;
    store::NameOrder order_;
    std::vector<Text> texts_;
    mutable std::vector<std::optional<QString>> displays_; // made when a text is not plain
};

} // namespace

std::vector<size_t> orderByPathAndName(std::span<const std::string_view> paths, std::span<const std::string_view> names,
                                       const QCollator& collator)
{
    const size_t count = names.size();
    std::vector<size_t> order;
    order.reserve(count);
    // Stretches of one path, ordered by path; equal paths keep their walk order.
    std::vector<size_t> stretchStart;
    // A count of 0 only skips the reserve; add still grows the list.
    SortTexts stretchPaths(collator, 0);
    for (size_t i = 0; i < count; ++i)
        if (i == 0 || paths[i] != paths[i - 1]) {
            stretchStart.push_back(i);
            stretchPaths.add(paths[i]);
        }
    const size_t stretches = stretchStart.size();
    // The end sentinel lets stretch s run from stretchStart[s] up to stretchStart[s + 1].
    stretchStart.push_back(count);
    std::vector<size_t> stretchOrder(stretches);
    std::iota(stretchOrder.begin(), stretchOrder.end(), 0);
    stretchPaths.sort(stretchOrder.begin(), stretchOrder.end());

    SortTexts nameTexts(collator, count);
    for (std::string_view name : names)
        nameTexts.add(name);
    for (size_t r = 0; r < stretches;) {
        // Stretches whose paths compare equal ("\Docs", "\DOCS") are sorted by name together.
        size_t groupEnd = r + 1;
        // Neighbouring stretches in sorted order whose paths compare equal are joined. For
        // [A,A,B,A], stretchOrder is 0,2,1, so items 0, 1 and 3 form one group and item 2 forms
        // the next.
        while (groupEnd < stretches && stretchPaths.compare(stretchOrder[r], stretchOrder[groupEnd]) == 0)
            ++groupEnd;
        const auto groupStart = static_cast<std::ptrdiff_t>(order.size());
        for (size_t k = r; k < groupEnd; ++k)
            for (size_t i = stretchStart[stretchOrder[k]]; i < stretchStart[stretchOrder[k] + 1]; ++i)
                order.push_back(i);
        // Only the group just appended is sorted by name. The sort is stable, so equal names keep
        // walk order.
        nameTexts.sort(order.begin() + groupStart, order.end());
        r = groupEnd;
    }
    return order;
}

void sortFoundFiles(std::vector<store::TFileInfo>& files, const FoundDiskOrder& order)
{
    // By disk rank first (walk order within a rank), then by path and name per rank.
    std::vector<int> rank(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        rank[i] = order.rankOf(files[i].DiskId);
    std::vector<size_t> byRank(files.size());
    std::iota(byRank.begin(), byRank.end(), 0);
    // The sort is stable, so files of one rank keep their input order before the per-rank sort.
    std::stable_sort(byRank.begin(), byRank.end(), [&](size_t a, size_t b) { return rank[a] < rank[b]; });

    QCollator collator = store::nameCollator();
    std::vector<size_t> target;
    target.reserve(files.size());
    std::vector<std::string_view> paths, names;
    for (size_t k = 0; k < byRank.size();) {
        size_t end = k;
        paths.clear();
        names.clear();
        // end moves over the run with byRank[k]'s rank. paths and names are views into files,
        // which stay valid because files is untouched until the permutation below.
        for (; end < byRank.size() && rank[byRank[end]] == rank[byRank[k]]; ++end) {
            paths.push_back(files[byRank[end]].Path);
            names.push_back(files[byRank[end]].Name);
        }
        for (size_t at : orderByPathAndName(paths, names, collator))
            target.push_back(byRank[k + at]);
        k = end;
    }
    // Put in place by following the cycles of the order: no second vector.
    for (size_t start = 0; start < target.size(); ++start) {
        // target[i] is the index of the file that belongs at i. Entries already in place are
        // skipped.
        if (target[start] == start)
            continue;
        store::TFileInfo held = std::move(files[start]);
        size_t at = start;
        // Each step pulls the file that belongs at at. Setting target[at] = at stops later starts
        // from walking the cycle again. With target [2,0,1]: files[0] is held, files[0]=files[2],
        // files[2]=files[1], files[1]=held.
        while (target[at] != start) {
            size_t from = target[at];
            files[at] = std::move(files[from]);
            target[at] = at;
            at = from;
        }
        files[at] = std::move(held);
        target[at] = at;
    }
}

} // namespace verolith::search
