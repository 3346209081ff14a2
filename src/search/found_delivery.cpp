/*
 * Sends the finds of a disk search to the caller's sink. deliveryGroups decides which disks go out
 * together: by rank in search mode, one by one in report mode. Delivery::group then hands over
 * each group's finds through one reused record and clears those disks' finds. A lone disk follows
 * its own order. Several disks of one rank are merged by orderFinds, using a collator made on
 * first need. Report mode keeps the walk order.
 */
#include "search/found_delivery.h"

#include "store/disk_order.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace verolith::search::disk_walk {

std::vector<std::vector<std::size_t>> deliveryGroups(const std::vector<const store::TCDInfo*>& disks, SearchMode mode,
                                                     const FoundDiskOrder& order)
{
    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::size_t> byRank(disks.size());
    std::iota(byRank.begin(), byRank.end(), 0);
    // Report mode gives each disk its own group, in the given order, without looking at ranks.
    if (mode == SearchMode::Report) {
        for (std::size_t index : byRank)
            groups.push_back({index});
        return groups;
    }
    std::vector<int> rank(disks.size());
    for (std::size_t k = 0; k < disks.size(); ++k)
        rank[k] = order.rankOf(disks[k]->DiskId);
    // The sort is stable, so disks of equal rank keep their given order. A disk that was never
    // ranked gets -1 and goes first.
    std::stable_sort(byRank.begin(), byRank.end(), [&](std::size_t a, std::size_t b) { return rank[a] < rank[b]; });
    for (std::size_t k = 0; k < byRank.size(); ++k) {
        if (k == 0 || rank[byRank[k]] != rank[byRank[k - 1]])
            groups.emplace_back();
        groups.back().push_back(byRank[k]);
    }
    return groups;
}

void Delivery::group(const std::vector<std::size_t>& disks)
{
    handOver(disks);
    // Assigning an empty DiskFinds drops the finds just delivered, so this must run after
    // handOver.
    for (std::size_t index : disks)
        finds_[index] = DiskFinds{};
}

void Delivery::handOver(const std::vector<std::size_t>& disks)
{
    std::vector<const DiskFinds*> walked;
    for (std::size_t index : disks)
        if (finds_[index].disk)
            walked.push_back(&finds_[index]);
    if (walked.empty())
        return;
    if (mode_ == SearchMode::Report) {
        for (const DiskFinds* d : walked)
            for (const auto& f : d->finds)
                hand(*d, f);
    } else if (walked.size() == 1) {
        for (std::size_t at : walked[0]->order)
            hand(*walked[0], walked[0]->finds[at]);
    } else {
        // positions lists every find, disk by disk and then find by find, so that each index
        // orderFinds returns can be looked up as a disk and a find.
        std::vector<std::pair<const DiskFinds*, std::size_t>> positions;
        for (const DiskFinds* d : walked)
            for (std::size_t i = 0; i < d->finds.size(); ++i)
                positions.emplace_back(d, i);
        if (!collator_)
            collator_ = store::nameCollator();
        for (std::size_t at : orderFinds(walked, *collator_))
            hand(*positions[at].first, positions[at].first->finds[positions[at].second]);
    }
}

void Delivery::hand(const DiskFinds& d, const DiskFinds::Find& f)
{
    // The same file_ record is filled for every find before it goes to the sink.
    file_.DiskId = d.disk->DiskId;
    file_.Name = d.nameOf(f);
    file_.Path = d.pathOf(f);
    file_.Size = f.size;
    file_.Date = f.date;
    file_.IconIndex = -2;
    file_.Number = f.number;
    sink_(file_);
}

} // namespace verolith::search::disk_walk
