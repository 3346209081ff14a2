#pragma once
// Every entry of a disk listing with the folder path that holds it, in one pass and
// without loading the tree: for work over whole catalogues (duplicates, checking a
// medium, keeping what an earlier scan read) that needs each line once.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace verolith::store {

struct ListingEntry {
    std::int64_t number = 0; // the line number: the entry's file number
    bool folder = false;
    int level = 0; // folders only
    // Stored catalogue text. A folder's name keeps its archive marker "|".
    std::string_view name;
    std::string_view sizeText;
    std::string_view dateText;
    // A file: the folder holding it; a folder: the folder itself. "" for the root,
    // otherwise "\" + the names below the root joined by "\" ("\soft\tools.zip|\bin"),
    // as search results keep it.
    const std::string* path = nullptr;
    // The entry lies inside an archive (an archive folder is not inside one itself).
    bool inArchive = false;
};

enum class ListingPass {
    Done,
    Missing, // the listing could not be opened
    Failed,  // a read failed part way
    Stopped, // the visitor asked to stop
};

// The level a folder line takes below the folders open above it (`openLevels` of them,
// the root's place counted even before any root line): 0 for a root, which closes every
// open folder; otherwise at most one below the deepest open folder, where a damaged or
// unreadable level hangs.
int placedFolderLevel(int level, size_t openLevels);

// Calls `visit` for each non-empty line in order; it answers false to stop.
ListingPass forEachListingEntry(const std::filesystem::path& listing,
                                const std::function<bool(const ListingEntry&)>& visit);

} // namespace verolith::store
