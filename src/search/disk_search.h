#pragma once
// Scope 0: every checked disk's listing, read once, line by line. Disks are walked side
// by side, one per core; the caller's thread walks too and alone talks to the
// callbacks, so a window can handle its events there.

#include "search/search_run.h"

#include <vector>

namespace verolith::search {

// The disks, in the order given. A disk without a listing is passed over. With a sink
// the results go to it once the walk is over (none after a stop) instead of into the
// run: for callers that only pass them on, so that memory holds them once, compactly.
SearchRun searchDisks(const SearchEnvironment& env, const std::vector<const store::TCDInfo*>& checkedDisks,
                      const SearchQuery& query, SearchMode mode, const SearchCallbacks& callbacks = {},
                      const FoundFileSink& sink = {});

} // namespace verolith::search
