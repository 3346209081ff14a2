#pragma once
// The results of the last search as the results page shows them: the records in the
// order of disk name, path and name, the disks' ranks, and the tree built from them.

#include "search/found_order.h"
#include "store/catalogue_records.h"
#include "store/disk_list.h"
#include "ui/found_tree.h"

#include <QString>

#include <string>
#include <vector>

namespace verolith::ui {

struct FoundResults {
    std::vector<store::TFileInfo> files;
    search::FoundDiskOrder disks;
    FoundTree tree;
    // Disks whose listing could not be read whole: their files may be missing.
    std::vector<std::string> unreadDisks;
};

// "" when every listing was read; otherwise a sentence naming the disks whose files
// may be missing from the results.
QString unreadListingsText(const std::vector<std::string>& unreadDisks, const store::DiskList& disks);

} // namespace verolith::ui
