#include "search/search_run.h"

namespace verolith::search {

// Ends a search run. A stopped run loses its results; in search mode the found disks are ranked,
// then the results are sorted by that ranking.
void finishRun(SearchRun& run, const store::DiskList& disks, SearchMode mode)
{
    if (run.stopped) {
        run.results.clear();
        return;
    }
    if (mode == SearchMode::Search) {
        run.foundDisks.rank(disks);
        sortFoundFiles(run.results, run.foundDisks);
    }
}

} // namespace verolith::search
