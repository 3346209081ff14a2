#pragma once
// Scope 1: the checked folders of the loaded disk. Only the files directly inside a
// checked folder are looked at; a matching folder brings the files of the checked
// folders below it.

#include "search/search_run.h"
#include "store/listing_tree.h"

#include <vector>

namespace verolith::search {

// The folder tree's nodes in tree order (position k of the dialog's tree), with their
// depth (the root is 0).
struct TreePosition {
    const store::TDiskTreeNode* node;
    int level;
};
std::vector<TreePosition> treePositions(const store::TDiskTree& tree);

// "\" + the names below the root joined by "\", an archive folder's name followed by
// "|"; empty for the root.
std::string folderSearchPath(const store::TDiskTreeNode& node);

// checked[k] marks position k of treePositions(tree); missing positions are unchecked.
SearchRun searchDiskFolders(const SearchEnvironment& env, const store::TCDInfo& disk, const store::TDiskTree& tree,
                            const std::vector<bool>& checked, const SearchQuery& query, SearchMode mode,
                            const SearchCallbacks& callbacks = {});

} // namespace verolith::search
