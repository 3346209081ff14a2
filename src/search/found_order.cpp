#include "search/found_order.h"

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

void sortFoundFiles(std::vector<store::TFileInfo>& files, const FoundDiskOrder& order)
{
    struct Keyed {
        int rank;
        QCollatorSortKey path;
        QCollatorSortKey name;
        size_t index;
    };
    QCollator collator = store::nameCollator();
    std::vector<Keyed> keyed;
    keyed.reserve(files.size());
    // Results come folder by folder: one key serves a run of equal paths.
    const std::string* lastPath = nullptr;
    std::optional<QCollatorSortKey> pathKey;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!lastPath || *lastPath != files[i].Path)
            pathKey = collator.sortKey(text::displayText(files[i].Path));
        lastPath = &files[i].Path;
        keyed.push_back({order.rankOf(files[i].DiskId), *pathKey,
                         collator.sortKey(text::displayText(files[i].Name)), i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (int c = a.path.compare(b.path))
            return c < 0;
        return a.name.compare(b.name) < 0;
    });
    std::vector<store::TFileInfo> sorted;
    sorted.reserve(files.size());
    for (const auto& k : keyed)
        sorted.push_back(std::move(files[k.index]));
    files = std::move(sorted);
}

} // namespace verolith::search
