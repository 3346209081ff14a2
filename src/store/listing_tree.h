#pragma once
// A disk listing loaded into the folder tree and the flat file list that the disk
// page of the main window shows (the views are item models over this data).

#include "store/catalogue_records.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace verolith::store {

struct TDiskTreeNode {
    // Stored catalogue text, archive marker removed; "?" for an empty name.
    std::string name;
    int level = 0; // as read from the line: 0 to 254, 255 when unparsable
    TFolderNodeInfo info;
    TDiskTreeNode* parent = nullptr; // null for a top-level node
    std::vector<std::unique_ptr<TDiskTreeNode>> children;
};

struct TDiskTree {
    // Normally one root (the level-0 line). A damaged listing can hold further
    // top-level nodes, which are kept rather than lost.
    std::vector<std::unique_ptr<TDiskTreeNode>> roots;
    std::vector<TCDFileInfo> files;

    TDiskTreeNode* root() const { return roots.empty() ? nullptr : roots.front().get(); }
};

// The order of the folder tree: plain folders, then archive folders, then folders
// inside archives, each group by the column the file list is sorted by.
struct TreeOrder {
    int column = 0; // 0 name, 1 size, 2 type (compares equal), 3 date; others equal
    bool descending = false;
};

void sortDiskTree(TDiskTree& tree, TreeOrder order);

enum class ListingStatus {
    Loaded,
    Missing,   // no listing: an empty tree
    ReadError, // the tree holds what was read before the failure
};

struct ListingLoad {
    TDiskTree tree;
    ListingStatus status = ListingStatus::Missing;
    std::int64_t lineCount = 0;
};

// Called after every 1000 lines with the number of lines read so far.
using LoadProgress = std::function<void(std::int64_t linesRead)>;
constexpr std::int64_t kProgressStep = 1000;

ListingLoad loadFileTree(const std::filesystem::path& listing, const LoadProgress& progress = {}, TreeOrder order = {});

// The node's catalogue path as user catalogue links keep it (TNodeInfo::Path):
// names from the root down joined by backslashes, archive folders with their marker.
std::string diskNodePath(const TDiskTreeNode& node);

} // namespace verolith::store
