/*
 * Orders the finds of disks of one rank together. Each find's folder path and name go into two
 * flat lists, disk after disk, and orderByPathAndName returns positions over those lists.
 */
#include "search/disk_finds.h"

#include "search/found_order.h"

namespace verolith::search::disk_walk {

std::vector<std::size_t> orderFinds(const std::vector<const DiskFinds*>& sameRank, const QCollator& collator)
{
    std::vector<std::string_view> paths, names;
    std::size_t count = 0;
    for (const DiskFinds* d : sameRank)
        count += d->finds.size();
    paths.reserve(count);
    names.reserve(count);
    for (const DiskFinds* d : sameRank)
        for (const auto& f : d->finds) {
            paths.push_back(d->pathOf(f));
            names.push_back(d->nameOf(f));
        }
    return orderByPathAndName(paths, names, collator);
}

} // namespace verolith::search::disk_walk
