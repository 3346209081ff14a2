#pragma once
// What the properties dialog changes of a disk: its name and groups in "CD.lst", its
// information file, description and notes in "disks.fld". They are saved as one change,
// so a kill never leaves the new name beside the old description.

#include "store/disk_commit.h"
#include "store/disk_info.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::store {

struct DiskList;

struct DiskDetails {
    std::string name; // as stored (catalogue text)
    std::vector<std::int32_t> groups;
    DiskProperties properties;
    std::int32_t mediaSizeIndex = -1;
    std::int32_t discTypeIndex = -1;
    std::string description;
    std::string notes;
};

// Saves the details of the disk with this id. On success the record in `list` holds
// them (the list re-sorted for a new name); otherwise the record is as it was.
[[nodiscard]] CommitResult saveDiskDetails(const CatalogueLock& lock, DiskList& list, std::string_view diskId,
                                           const DiskDetails& details, const FaultHook& fault = {});

} // namespace verolith::store
