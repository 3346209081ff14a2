#pragma once
// The walkers of a disk search beside the caller's own: each on its own thread with
// its own type-name memory, one per further core.

#include "search/shared_run.h"

#include <chrono>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace verolith::search::disk_walk {

// How many helpers a run over this many disks gets: one per further core, never more
// than disks, at most three.
std::size_t helperCount(std::size_t disks);

class HelperWalkers {
public:
    HelperWalkers(SharedRun& shared, std::size_t count);
    // Stops and joins the helpers when the caller's walk threw before wait().
    ~HelperWalkers();
    HelperWalkers(const HelperWalkers&) = delete;
    HelperWalkers& operator=(const HelperWalkers&) = delete;

    // Waits for the helpers, calling back the caller meanwhile; rethrows what one threw.
    void wait(const SearchCallbacks& callbacks);

    // Waits until the condition holds (checked under the shared lock) or no helper is
    // left, calling back the caller meanwhile.
    template <typename Condition>
    void waitUntil(Condition done, const SearchCallbacks& callbacks)
    {
        std::unique_lock lock(shared_.mutex);
        while (running_ > 0 && !done()) {
            shared_.progress.wait_for(lock, kWaitCheck);
            lock.unlock();
            reportProgress(callbacks);
            lock.lock();
        }
    }

private:
    // How often the caller hears from the run while it waits for the other walkers.
    static constexpr std::chrono::milliseconds kWaitCheck{50};

    void work();
    void reportProgress(const SearchCallbacks& callbacks);

    SharedRun& shared_;
    std::vector<std::thread> threads_;
    std::size_t running_; // guarded by the shared lock
    std::exception_ptr failure_;
    std::size_t reportedDone_ = 0;
    bool waited_ = false;
};

} // namespace verolith::search::disk_walk
