#pragma once
// The results of the last search as the results page shows them: the records in the
// order of disk name, path and name, the disks' ranks, and the tree built from them.

#include "search/found_order.h"
#include "store/catalogue_records.h"
#include "ui/found_tree.h"

#include <vector>

namespace verolith::ui {

struct FoundResults {
    std::vector<store::TFileInfo> files;
    search::FoundDiskOrder disks;
    FoundTree tree;
};

} // namespace verolith::ui
