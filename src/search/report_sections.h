#pragma once
// The sections of a report, shared by the HTML and the text writer: one per disk and
// one per folder path, in the order they were started; each holds its links to the
// folders below it and its file rows in list order. A change of path starts a new
// folder section (with its parents first when they have none yet), so a path that
// comes back after another starts a second section.

#include "store/catalogue_records.h"
#include "store/disk_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace verolith::search {

struct ReportSection {
    bool isDisk = false;
    std::string diskId;
    std::string text;               // the disk's name, or the folder's path (stored text)
    std::vector<std::string> links; // paths of the folders linked from here
    std::vector<const store::TFileInfo*> rows;
    std::int64_t total = 0; // bytes of the rows
};

// Takes the first "|" out of every record's Path (in the list itself) and builds the
// sections; they point into the list. An unknown disk has an empty name.
std::vector<ReportSection> buildReportSections(std::vector<store::TFileInfo>& list, const store::DiskList& disks);

// The text before the path's last "\": empty for a top folder (the disk section).
std::string parentPath(std::string_view path);

} // namespace verolith::search
