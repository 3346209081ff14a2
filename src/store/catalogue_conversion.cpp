/*
 * Brings a pre-1.4 catalogue forward one disk at a time. Each disk's five old description and icon
 * entries move into the shared container under names that carry the disk's prefix. The disk's two
 * indexes are then rebuilt from its folder, because the moves change what its containers hold.
 */
#include "store/catalogue_conversion.h"

#include "store/disk_id.h"
#include "store/disk_indexes.h"
#include "store/disk_info.h"
#include "store/plain_container.h"

#include <tuple>

namespace verolith::store {

// Only major version 1 qualifies: 1.3 gives true, while 1.4 and 2.0 give false.
bool needsConversion(BaseVersion version) { return version.major == 1 && version.minor < 4; }

void convertDiskInfo(const std::filesystem::path& dataFolder, std::string_view diskId)
{
    auto folder = diskFolderPath(dataFolder, diskId);
    // A disk whose folder path cannot be formed is skipped without any report.
    if (!folder)
        return;
    const auto& diskFolder = *folder;
    const auto descr = diskFolder / "descr.fld";
    const auto ico = diskFolder / "ico.fld";
    const auto disks = dataFolder / kDisksContainerName;
    // For disk id "17" the prefix is "CD17", so "cdinfo" in descr.fld becomes "CD17I.TXT" and
    // "CDB.ico" in ico.fld becomes "CD17B.ico".
    const std::string prefix = "CD" + std::string(diskId);
    // Each entry moves on its own: one that cannot be moved stays where it was and
    // the others still move.
    for (const auto& [from, oldName, newName] :
         {std::tuple{&descr, "cdinfo", "I.TXT"}, std::tuple{&descr, "CDDescr", "D.TXT"},
          std::tuple{&descr, "CDNote", "N.TXT"}, std::tuple{&ico, "CD.ico", ".ico"},
          std::tuple{&ico, "CDB.ico", "B.ico"}})
        static_cast<void>(moveEntry(*from, oldName, disks, prefix + newName));
}

void convertCatalogue(const std::filesystem::path& dataFolder, DiskList& list,
                      const std::function<void(int, int)>& progress)
{
    const int total = static_cast<int>(list.disks.size());
    for (int i = 0; i < total; ++i) {
        TCDInfo& disk = *list.disks[static_cast<size_t>(i)];
        convertDiskInfo(dataFolder, disk.DiskId);
        if (auto folder = diskFolderPath(dataFolder, disk.DiskId))
            rebuildDiskIndexes(*folder, disk.IcoIndex, disk.DescrIndex);
        // The count is 1-based, so three disks give (1,3), (2,3) and (3,3).
        if (progress)
            progress(i + 1, total);
    }
}

} // namespace verolith::store
