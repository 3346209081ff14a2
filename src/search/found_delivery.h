#pragma once
// How the results of a disk search go out: the disks grouped by rank, each group's
// finds handed over one at a time in result order.

#include "search/disk_finds.h"
#include "search/found_order.h"
#include "search/search_run.h"

#include <QCollator>

#include <cstddef>
#include <optional>
#include <vector>

namespace verolith::search::disk_walk {

// The disks in the order their results go out, those of one rank together: in search
// mode by rank (a disk named twice makes a group of two), in report mode as given.
std::vector<std::vector<std::size_t>> deliveryGroups(const std::vector<const store::TCDInfo*>& disks, SearchMode mode,
                                                     const FoundDiskOrder& order);

// Hands results over one at a time in one reused record, a group of disks at a time.
class Delivery {
public:
    Delivery(std::vector<DiskFinds>& finds, SearchMode mode, const FoundFileSink& sink)
        : finds_(finds), mode_(mode), sink_(sink)
    {}

    // Hands over the results of the disks, then lets their memory go: later disks
    // reuse it.
    void group(const std::vector<std::size_t>& disks);

private:
    void handOver(const std::vector<std::size_t>& disks);
    void hand(const DiskFinds& d, const DiskFinds::Find& f);

    std::vector<DiskFinds>& finds_;
    const SearchMode mode_;
    const FoundFileSink& sink_;
    store::TFileInfo file_;
    std::optional<QCollator> collator_;
};

} // namespace verolith::search::disk_walk
