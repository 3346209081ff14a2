#include "search/found_order.h"

#include "search/name_order.h"
#include "store/disk_order.h"
#include "text/catalogue_name.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace verolith::search {

void FoundDiskOrder::add(std::string_view diskId)
{
    if (std::find(disks_.begin(), disks_.end(), diskId) == disks_.end())
        disks_.emplace_back(diskId);
}

void FoundDiskOrder::rank(const store::DiskList& list)
{
    std::vector<QString> names;
    names.reserve(disks_.size());
    for (const auto& id : disks_) {
        const store::TCDInfo* disk = store::findDiskById(list, id);
        names.push_back(disk ? text::displayText(disk->Name) : QString());
    }
    std::vector<size_t> byName(disks_.size());
    std::iota(byName.begin(), byName.end(), 0);
    QCollator collator = store::nameCollator();
    std::stable_sort(byName.begin(), byName.end(),
                     [&](size_t a, size_t b) { return collator.compare(names[a], names[b]) < 0; });
    ranks_.clear();
    for (size_t r = 0; r < byName.size(); ++r)
        ranks_[disks_[byName[r]]] = static_cast<int>(r);
}

int FoundDiskOrder::rankOf(std::string_view diskId) const
{
    auto it = ranks_.find(std::string(diskId));
    return it == ranks_.end() ? -1 : it->second;
}

int CompareFoundFiles(const store::TFileInfo& a, const store::TFileInfo& b, const FoundDiskOrder& order,
                      const QCollator& collator)
{
    int ra = order.rankOf(a.DiskId), rb = order.rankOf(b.DiskId);
    if (ra != rb)
        return ra < rb ? -1 : 1;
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

    void add(std::string_view stored) { texts_.push_back({stored, order_.isPlain(stored), {}}); }

    int compare(size_t a, size_t b) const
    {
        const Text& x = texts_[a];
        const Text& y = texts_[b];
        if (x.plain && y.plain)
            return order_.comparePlain(x.stored, y.stored);
        return collator_.compare(display(x), display(y));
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
        mutable std::optional<QString> display;
    };

    const QString& display(const Text& t) const
    {
        if (!t.display)
            t.display = text::displayText(t.stored);
        return *t.display;
    }

    const QCollator& collator_;
    NameOrder order_;
    std::vector<Text> texts_;
};

void appendAll(std::vector<store::TFileInfo>& to, std::vector<store::TFileInfo>& from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

} // namespace

void sortByPathAndName(std::vector<store::TFileInfo>& files, const QCollator& collator)
{
    if (files.size() < 2)
        return;
    // Stretches of one path, ordered by path; equal paths keep their walk order.
    std::vector<size_t> stretchStart;
    SortTexts paths(collator, 0);
    for (size_t i = 0; i < files.size(); ++i)
        if (i == 0 || files[i].Path != files[i - 1].Path) {
            stretchStart.push_back(i);
            paths.add(files[i].Path);
        }
    const size_t stretches = stretchStart.size();
    stretchStart.push_back(files.size());
    std::vector<size_t> stretchOrder(stretches);
    std::iota(stretchOrder.begin(), stretchOrder.end(), 0);
    paths.sort(stretchOrder.begin(), stretchOrder.end());

    SortTexts names(collator, files.size());
    for (const auto& file : files)
        names.add(file.Name);
    std::vector<size_t> order;
    order.reserve(files.size());
    for (size_t r = 0; r < stretches;) {
        // Stretches whose paths compare equal ("\\Docs", "\\DOCS") are sorted by name together.
        size_t groupEnd = r + 1;
        while (groupEnd < stretches && paths.compare(stretchOrder[r], stretchOrder[groupEnd]) == 0)
            ++groupEnd;
        const auto groupStart = static_cast<std::ptrdiff_t>(order.size());
        for (size_t k = r; k < groupEnd; ++k)
            for (size_t i = stretchStart[stretchOrder[k]]; i < stretchStart[stretchOrder[k] + 1]; ++i)
                order.push_back(i);
        names.sort(order.begin() + groupStart, order.end());
        r = groupEnd;
    }
    if (std::is_sorted(order.begin(), order.end()))
        return;
    std::vector<store::TFileInfo> sorted;
    sorted.reserve(files.size());
    for (size_t i : order)
        sorted.push_back(std::move(files[i]));
    files = std::move(sorted);
}

std::vector<store::TFileInfo> joinDiskBlocks(std::vector<DiskBlock> blocks, const QCollator& collator)
{
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const DiskBlock& a, const DiskBlock& b) { return a.rank < b.rank; });
    size_t total = 0;
    for (const auto& b : blocks)
        total += b.files.size();
    std::vector<store::TFileInfo> joined;
    joined.reserve(total);
    for (size_t k = 0; k < blocks.size();) {
        size_t end = k + 1;
        while (end < blocks.size() && blocks[end].rank == blocks[k].rank)
            ++end;
        if (end == k + 1) {
            appendAll(joined, blocks[k].files);
        } else {
            std::vector<store::TFileInfo> same;
            for (size_t j = k; j < end; ++j)
                appendAll(same, blocks[j].files);
            sortByPathAndName(same, collator);
            appendAll(joined, same);
        }
        k = end;
    }
    return joined;
}

void sortFoundFiles(std::vector<store::TFileInfo>& files, const FoundDiskOrder& order)
{
    QCollator collator = store::nameCollator();
    std::vector<DiskBlock> blocks;
    std::unordered_map<int, size_t> blockOfRank;
    for (auto& file : files) {
        int rank = order.rankOf(file.DiskId);
        auto [it, added] = blockOfRank.try_emplace(rank, blocks.size());
        if (added)
            blocks.push_back({rank, {}});
        blocks[it->second].files.push_back(std::move(file));
    }
    for (auto& block : blocks)
        sortByPathAndName(block.files, collator);
    files = joinDiskBlocks(std::move(blocks), collator);
}

} // namespace verolith::search
