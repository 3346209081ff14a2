#pragma once
// The clean-up run by every load of the disk list: disks whose scan never finished
// and stray disk folders go, and catalogues of layouts before 1.4 lose the files the
// current layout no longer uses. Nothing is reported to the user.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace verolith::store {

struct TCDInfo;

struct CleanupReport {
    std::vector<std::string> removedDiskIds;         // records dropped from the list
    std::vector<std::filesystem::path> removedPaths; // folders and files deleted
};

// Folder lookups ignore letter case: the listing is created as "Files.Lst".
constexpr char kListingName[] = "files.lst";
constexpr char kUnfinishedListingName[] = "files1.lst";

CleanupReport cleanCatalogue(const std::filesystem::path& dataFolder, std::vector<std::unique_ptr<TCDInfo>>& disks,
                             bool baseVersionBelow14);

} // namespace verolith::store
