#pragma once
// What the walkers of a disk search share: the disks are handed out in order, each
// disk's results go to its own finds.

#include "search/disk_finds.h"
#include "search/search_run.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace verolith::search::disk_walk {

struct SharedRun {
    SharedRun(const SearchEnvironment& e, const std::vector<const store::TCDInfo*>& d, const SearchQuery& q,
              SearchMode m)
        : env(e), disks(d), query(q), mode(m), finds(d.size()), walked(d.size(), 0)
    {}

    void markWalked(std::size_t index)
    {
        {
            std::lock_guard guard(mutex);
            walked[index] = 1;
        }
        progress.notify_all();
    }

    void noteUnread(const std::string& diskId)
    {
        std::lock_guard guard(mutex);
        unreadDisks.push_back(diskId);
    }

    const SearchEnvironment& env;
    const std::vector<const store::TCDInfo*>& disks;
    const SearchQuery& query;
    const SearchMode mode;
    std::vector<DiskFinds> finds;
    // The disks in the order the walkers take them: the order their results go out.
    std::vector<std::size_t> walkOrder;
    // Per disk: its walk is over (or it was passed over). Guarded by the mutex for
    // those who wait on progress.
    std::vector<char> walked;
    std::vector<std::string> unreadDisks; // guarded by the mutex
    std::mutex mutex;
    std::condition_variable progress; // a disk was walked, or a walker ended
    std::atomic<std::size_t> nextDisk{0};
    std::atomic<std::size_t> found{0}; // results counted at the check points passed
    std::atomic<std::size_t> disksDone{0};
    std::atomic<std::size_t> disksFromIndex{0};
    std::atomic<bool> stop{false};
};

} // namespace verolith::search::disk_walk
