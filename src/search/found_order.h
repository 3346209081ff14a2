#pragma once
// The order of search results: the files of each disk form one run, the runs ordered
// by disk name; within a disk by path, then name. Names compare as the disk list's do
// (display text, case ignored, the common collation).

#include "store/catalogue_records.h"
#include "store/disk_list.h"

#include <QCollator>

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace verolith::search {

// FoundDiskOrder: the disks met by a run, each with its rank by disk name. Disks of
// equal names get distinct ranks, so their files never interleave.
class FoundDiskOrder {
public:
    void add(std::string_view diskId);
    const std::vector<std::string>& disks() const { return disks_; }
    // Ranks the disks by their names in the list (an unknown id has an empty name).
    void rank(const store::DiskList& list);
    int rankOf(std::string_view diskId) const;

private:
    std::vector<std::string> disks_;
    std::unordered_map<std::string, int> ranks_;
};

// <0, 0, >0. The order must have been ranked.
int compareFoundFiles(const store::TFileInfo& a, const store::TFileInfo& b, const FoundDiskOrder& order,
                      const QCollator& collator);

// The stable order of items by path, then name (stored texts), as compareFoundFiles
// orders the results of one disk: the positions of the items in that order. Items
// come folder by folder, so each stretch of one path is converted once, and a stretch
// already in order costs one comparison per item.
std::vector<size_t> orderByPathAndName(std::span<const std::string_view> paths, std::span<const std::string_view> names,
                                       const QCollator& collator);

// Sorts the results by compareFoundFiles.
void sortFoundFiles(std::vector<store::TFileInfo>& files, const FoundDiskOrder& order);

} // namespace verolith::search
