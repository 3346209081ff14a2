/*
 * Runs a disk search over the checked disks. It records the disks, ranks them in search mode,
 * groups them for delivery, and lets helper threads and the caller's thread walk the listings.
 * With a sink and no stop callback, each group goes to the sink as soon as all of its disks are
 * walked. Otherwise results are handed over after every walk has ended, to the sink or into
 * run.results. A stopped run returns no results.
 */
#include "search/disk_search.h"

#include "search/found_delivery.h"
#include "search/helper_walkers.h"
#include "search/listing_walk.h"
#include "search/shared_run.h"

#include <algorithm>
#include <mutex>

namespace verolith::search {

using disk_walk::Delivery;
using disk_walk::HelperWalkers;
using disk_walk::ListingWalk;

SearchRun searchDisks(const SearchEnvironment& env, const std::vector<const store::TCDInfo*>& checkedDisks,
                      const SearchQuery& query, SearchMode mode, const SearchCallbacks& callbacks,
                      const FoundFileSink& sink)
{
    SearchRun run;
    for (const store::TCDInfo* disk : checkedDisks)
        run.foundDisks.add(disk->DiskId);
    if (mode == SearchMode::Search)
        run.foundDisks.rank(env.disks);
    disk_walk::SharedRun shared(env, checkedDisks, query, mode);
    // The walk order is the groups one after the other, so the disks of earlier groups are taken
    // first and their results can go out early.
    const auto groups = disk_walk::deliveryGroups(checkedDisks, mode, run.foundDisks);
    for (const auto& group : groups)
        shared.walkOrder.insert(shared.walkOrder.end(), group.begin(), group.end());
    if (!checkedDisks.empty() && callbacks.itemsDone)
        callbacks.itemsDone(0, checkedDisks.size());

    // A run that cannot be stopped hands each group to the sink as soon as it is
    // walked: the caller passes results on while the walkers go on.
    const bool handAsWalked = sink && !callbacks.stopConfirmed;
    {
        if (handAsWalked) {
            // The caller hands over each group once it is walked, and walks a disk
            // itself whenever the next group is not ready yet.
            HelperWalkers helpers(shared, disk_walk::helperCount(checkedDisks.size()));
            ListingWalk walk(shared, env.typeNames, &callbacks);
            Delivery delivery(shared.finds, mode, sink);
            bool disksLeft = true;
            for (const auto& group : groups) {
                // ready reads shared.walked and is only called with shared.mutex held, here and
                // inside waitUntil.
                auto ready = [&] {
                    return std::all_of(group.begin(), group.end(), [&](size_t i) { return shared.walked[i] != 0; });
                };
                for (;;) {
                    {
                        std::lock_guard guard(shared.mutex);
                        if (ready() || shared.stop)
                            break;
                    }
                    // The caller walks a disk itself while any are left. Once takeOne reports none
                    // left or a stop, the caller only waits from then on.
                    if (disksLeft && walk.takeOne() == ListingWalk::Take::Walked)
                        continue;
                    disksLeft = false;
                    // waitUntil returns when the group is ready or no helper is running, so the
                    // loop ends here either way.
                    helpers.waitUntil(ready, callbacks);
                    break;
                }
                if (shared.stop)
                    break; // a walker failed: wait() rethrows it
                delivery.group(group);
            }
            // wait ends once every helper has finished and rethrows what a helper threw; the
            // destructor then joins the threads.
            helpers.wait(callbacks);
        } else {
            HelperWalkers helpers(shared, disk_walk::helperCount(checkedDisks.size()));
            ListingWalk walk(shared, env.typeNames, &callbacks);
            walk.takeDisks();
            helpers.wait(callbacks);
        }
    }
    // These disk counts are copied before the stop check, so a stopped run still carries them.
    run.disksFromIndex = shared.disksFromIndex;
    run.unreadDisks = std::move(shared.unreadDisks);
    if (shared.stop) {
        run.stopped = true;
        return run;
    }
    // Every group has already gone to the sink inside the loop.
    if (handAsWalked)
        return run;
    size_t total = 0;
    for (const auto& finds : shared.finds)
        total += finds.finds.size();
    if (!sink)
        run.results.reserve(total);
    const FoundFileSink keep = [&run](const store::TFileInfo& file) { run.results.push_back(file); };
    // Delivery hands over the results group by group: in report mode in walk order, in search mode
    // sorted by path and name within each group.
    Delivery delivery(shared.finds, mode, sink ? sink : keep);
    for (const auto& group : groups)
        delivery.group(group);
    return run;
}

} // namespace verolith::search
