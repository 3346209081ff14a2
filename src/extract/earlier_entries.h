#pragma once
// A rescan's memory of the disk it replaces: for every file of the earlier listing
// (files inside archives aside) its path, size, date and number, and the earlier
// containers. A file found again with the same path, size and date gets its earlier
// description, thumbnail, icon and hash entries copied under its new number instead of
// being read again. The files met are counted as new, changed or unchanged; the
// earlier files never met are the removed ones.

#include "store/sort_array.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace verolith::extract {

class DescriptionBatch;

struct RescanCounts {
    std::int64_t added = 0, changed = 0, removed = 0, unchanged = 0;
    // Catalogue paths ("\docs\a.txt"), in the order met; removed ones in listing order.
    std::vector<std::string> addedPaths, changedPaths, removedPaths;
};

// UTF-8: "Новых файлов: 1, изменённых: 1, удалённых: 1, без изменений: 20 (списки в
// verolith.log)"; the parenthesis only when there are lists.
std::string describeRescan(const RescanCounts& counts);

class EarlierEntries {
public:
    // Nothing when the earlier disk has no listing that can be read.
    static std::unique_ptr<EarlierEntries> load(const std::filesystem::path& diskFolder);

    struct Match {
        std::int64_t number = 0;       // the file's earlier number
        std::int64_t folderNumber = 0; // of the folder line that held it
    };

    // A file of the new walk: its folder's catalogue path ("" for the root), its stored
    // name, size and date. Counts it; the earlier file when it is unchanged.
    std::optional<Match> meet(const std::string& folderPath, std::string_view storedName, std::int64_t size,
                              double date);
    // An archive the walk lists as a folder: neither new nor removed. Earlier scans
    // wrote a file they could not list under its lower-cased name.
    void passOver(const std::string& folderPath, std::string_view storedName);

    // Copies the entries of the earlier file under the new numbers: everything keyed by
    // its number, and its text description (keyed by its folder's number) when it is
    // one. True when a hash was among them.
    bool copyEntries(const Match& match, std::int64_t number, std::int64_t folderNumber, std::string_view storedName,
                     bool textDescription, DescriptionBatch& batch);

    // The removed files are those never met; call once the walk is over.
    RescanCounts finish();

private:
    struct File {
        std::int64_t number = 0;
        std::int64_t folderNumber = 0;
        std::int64_t size = 0;
        double date = 0;
        bool met = false;
    };

    explicit EarlierEntries(std::filesystem::path diskFolder) : diskFolder_(std::move(diskFolder)) {}
    // Copies every entry of the key from one earlier container; true when any was.
    bool copyKey(const char* container, const store::TSortArray& index, std::int64_t oldKey, std::int64_t newKey,
                 DescriptionBatch& batch);

    std::filesystem::path diskFolder_;
    std::unordered_map<std::string, File> files_; // by catalogue path
    std::vector<std::string> order_;              // the paths in listing order
    store::TSortArray descrIndex_, icoIndex_, hashIndex_;
    RescanCounts counts_;
    // The walk meets files in its order on its own thread; the pipeline's workers copy
    // entries at the same time, reading only what `load` filled.
    std::mutex mutex_;
};

} // namespace verolith::extract
