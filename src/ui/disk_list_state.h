#pragma once
// The one program-wide mark through which the main window, the search dialog and the
// group editor learn whether the groups or the disk list changed since they last
// looked. The window owns it and hands it to whoever reads or sets it.

#include <atomic>
#include <cstdint>

namespace verolith::ui {

struct DiskListState {
    enum Mark : std::int32_t {
        NothingCopied = 0,
        ListChanged = 1, // the list was refilled or a scan stored a disk
        SearchCopiesCurrent = 2,
        GroupsChanged = 3, // groups or memberships changed, a disk was deleted
    };
    // Atomic because the scan engine sets it through a plain reference when it stores.
    std::atomic<std::int32_t> mark{NothingCopied};
    // The search dialog and the report wizard each keep a copy of the list: the one
    // that finds the mark changed starts a new round, and every copy of an older
    // round is taken again.
    std::uint64_t copyRound = 0;
};

} // namespace verolith::ui
