#pragma once
// One run of the file search over one of its three places: the checked disks (their
// listings read line by line), the checked folders of the loaded disk, or the checked
// nodes of the user catalogue. Progress and stop requests reach the caller through
// callbacks at fixed check points; a stop confirmed there leaves no results.

#include "search/found_order.h"
#include "search/search_criteria.h"
#include "search/type_names.h"
#include "store/catalogue_records.h"
#include "store/disk_list.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace verolith::index {
class NameIndex;
}

namespace verolith::search {

struct SearchCallbacks {
    // At each check point (each disk; every 500 lines or tree positions): true ends the
    // run, the user having asked to stop and confirmed it. May handle pending events.
    std::function<bool()> stopConfirmed;
    // "Найдено файлов: " + count.
    std::function<void(std::size_t found)> foundCount;
    // "Обработано дисков (папок) " + done + " из " + total.
    std::function<void(std::size_t done, std::size_t total)> itemsDone;
};

enum class SearchMode {
    Search, // results sorted by disk name, path and name
    Report, // results in walk order
};

struct SearchEnvironment {
    std::filesystem::path dataFolder;
    const store::DiskList& disks;
    TypeNameLookup& typeNames; // its memory outlives the run
    // The name index of the catalogue, when the caller has one: the disk search then
    // reads only the lines of a listing whose names may fit the masks, where it can.
    const index::NameIndex* names = nullptr;
};

struct SearchRun {
    std::vector<store::TFileInfo> results;
    FoundDiskOrder foundDisks;      // ranked after a run in search mode
    bool stopped = false;           // then results is empty
    std::size_t disksFromIndex = 0; // disks answered through the name index
    // Disks whose listing could not be read whole (an error, or changed by another
    // program each time it was read): their files are missing from the results.
    std::vector<std::string> unreadDisks;
};

// Takes the results of a run one at a time, in result order; the record is reused
// from one call to the next.
using FoundFileSink = std::function<void(const store::TFileInfo&)>;

// Ends a run: empties the results when stopped, sorts them in search mode.
void finishRun(SearchRun& run, const store::DiskList& disks, SearchMode mode);

// Check points of the walks.
inline constexpr std::size_t kLinesPerCheck = 500;
inline constexpr std::size_t kPositionsPerCheck = 500;
inline constexpr std::size_t kResultsPerCount = 300;

} // namespace verolith::search
