/*
 * Runs extra disk walkers on threads beside the caller's own walk. Each helper builds its own
 * ListingWalk over the shared run and takes disks from it; running_, failure_ and the stop flag
 * change under the shared mutex. The caller calls wait, which polls the progress callbacks until
 * no helper is running, then rethrows a recorded failure. If wait never ran, the destructor sets
 * stop; it joins every thread in either case.
 */
#include "search/helper_walkers.h"

#include "search/listing_walk.h"

#include <algorithm>

namespace verolith::search::disk_walk {

namespace {

constexpr std::size_t kMostWalkers = 4;

std::size_t coreCount() { return std::max<std::size_t>(1, std::thread::hardware_concurrency()); }

} // namespace

std::size_t helperCount(std::size_t disks)
{
    // This is the minimum of cores, 4 and disks (at least 1), less one for the caller. 8 cores and
    // 10 disks give 3; one disk gives 0.
    return std::min({coreCount(), kMostWalkers, std::max<std::size_t>(disks, 1)}) - 1;
}

HelperWalkers::HelperWalkers(SharedRun& shared, std::size_t count) : shared_(shared), running_(count)
{
    threads_.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
        threads_.emplace_back([this] { work(); });
}

HelperWalkers::~HelperWalkers()
{
    if (!waited_)
        shared_.stop = true; // the caller's walk threw
    for (auto& t : threads_)
        t.join();
}

void HelperWalkers::wait(const SearchCallbacks& callbacks)
{
    waited_ = true;
    // A condition that never holds makes this wait until running_ reaches zero.
    waitUntil([] { return false; }, callbacks);
    if (failure_)
        std::rethrow_exception(failure_);
}

void HelperWalkers::reportProgress(const SearchCallbacks& callbacks)
{
    if (callbacks.foundCount)
        callbacks.foundCount(shared_.found);
    // Disk counts are reported only when they changed since the last report. Found counts are
    // reported on every poll.
    if (callbacks.itemsDone && shared_.disksDone != reportedDone_) {
        reportedDone_ = shared_.disksDone;
        callbacks.itemsDone(reportedDone_, shared_.disks.size());
    }
    // The stop question is asked only while stop is unset.
    if (callbacks.stopConfirmed && !shared_.stop && callbacks.stopConfirmed())
        shared_.stop = true;
}

void HelperWalkers::work()
{
    try {
        TypeNameLookup typeNames;
        ListingWalk walk(shared_, typeNames, nullptr);
        // The walk runs inside the try, so any exception is stored and sets stop for the others.
        walk.takeDisks();
    } catch (...) {
        std::lock_guard guard(shared_.mutex);
        failure_ = std::current_exception();
        shared_.stop = true;
    }
    {
        std::lock_guard guard(shared_.mutex);
        // running_ drops even after a failure, so waitUntil still ends. The notify wakes the
        // waiting caller without waiting out kWaitCheck.
        --running_;
    }
    shared_.progress.notify_all();
}

} // namespace verolith::search::disk_walk
