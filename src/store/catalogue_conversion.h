#pragma once
// Bringing a catalogue of layout 1.0 to 1.3 up to 1.4: the disk information and disc
// icons move from each disk's own containers into the common "disks.fld".

#include "store/disk_list.h"
#include "store/settings.h"

#include <filesystem>
#include <functional>

namespace verolith::store {

inline constexpr BaseVersion kCurrentBaseVersion{1, 4};

// Layouts 1.0 to 1.3 need the conversion; the current one and any other do not.
[[nodiscard]] bool needsConversion(BaseVersion version);

// Moves the five old entries of one disk into "disks.fld" under their new names.
void convertDiskInfo(const std::filesystem::path& dataFolder, std::string_view diskId);

// Converts every disk in list order and rebuilds its indexes, since the moves shift
// its entries. `progress` gets the number of disks done and the total after each disk.
void convertCatalogue(const std::filesystem::path& dataFolder, DiskList& list,
                      const std::function<void(int done, int total)>& progress = {});

} // namespace verolith::store
