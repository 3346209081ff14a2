#pragma once
// The walk shared by the scopes over tree positions (the checked folders of the loaded
// disk, the checked nodes of the user catalogue): nothing happens and nothing is
// reported when no position is checked; otherwise progress counts the checked
// positions, and the user is asked whether to stop every kPositionsPerCheck positions.

#include "search/search_run.h"

#include <cstddef>
#include <vector>

namespace verolith::search {

// `begin()` runs once, before the first position, when any is checked. `visit(k,
// checked)` runs for every position in order, checked or not, since a walk may follow
// the tree through positions it does not search. A stop sets run.stopped.
template <typename Begin, typename Visit>
void walkCheckedPositions(SearchRun& run, std::size_t count, const std::vector<bool>& checked,
                          const SearchCallbacks& callbacks, Begin begin, Visit visit)
{
    auto isChecked = [&](std::size_t k) { return k < checked.size() && checked[k]; };
    std::size_t total = 0;
    for (std::size_t k = 0; k < count; ++k)
        total += isChecked(k) ? 1 : 0;
    if (total == 0)
        return;
    if (callbacks.itemsDone)
        callbacks.itemsDone(0, total);
    begin();
    std::size_t done = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (k % kPositionsPerCheck == 0 && callbacks.stopConfirmed && callbacks.stopConfirmed()) {
            run.stopped = true;
            return;
        }
        const bool positionChecked = isChecked(k);
        visit(k, positionChecked);
        if (positionChecked && callbacks.itemsDone)
            callbacks.itemsDone(++done, total);
    }
}

} // namespace verolith::search
