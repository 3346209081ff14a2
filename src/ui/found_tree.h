#pragma once
// The tree of the search results page: one node per disk met, below it the folders
// and archives that lead to results. A node that directly holds results carries the
// range of their positions in the ordered result list (the files of one folder are
// one contiguous run of it). Names are stored catalogue text.

#include "store/catalogue_records.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace verolith::store {
struct DiskList;
}

namespace verolith::ui {

struct FoundNode {
    std::string name;   // a disk's name; a folder's component, archive marker removed
    std::string diskId; // disk nodes only
    bool diskNode = false;
    // A group of results shown together (duplicates), holding disk nodes; only at the
    // root, and never sorted among its siblings.
    bool groupNode = false;
    bool disc = false;    // a disk node of a disc (not a scanned folder)
    bool archive = false; // a folder node that is an archive
    // Positions [first, end) of the node's own results; first < 0 when it has none.
    std::int32_t first = -1;
    std::int32_t end = -1;
    int row = 0; // among its siblings, kept current by the sorts
    FoundNode* parent = nullptr;
    std::vector<std::unique_ptr<FoundNode>> children;

    bool hasRange() const { return first >= 0; }
    // Plain folders (and disks) come before archives in every order of the tree.
    bool plainFolder() const { return !archive; }
};

// A new number for every tree made (trees are built on the search thread).
inline std::uint64_t nextFoundTreeSerial()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

struct FoundTree {
    std::vector<std::unique_ptr<FoundNode>> roots;
    // Tells the trees of different searches apart, also where one takes the memory
    // of another.
    std::uint64_t serial = nextFoundTreeSerial();
};

// Called with the number of results placed so far and their total.
using TreeProgress = std::function<void(std::size_t done, std::size_t total)>;

// Builds the tree from results ordered disk by disk, then by path. A disk that is no
// longer in the list shows its id. Progress comes every `progressStep` results.
FoundTree buildFoundTree(const std::vector<store::TFileInfo>& results, const store::DiskList& disks,
                         const TreeProgress& progress = {}, std::size_t progressStep = 10000);

// A group of the results: its caption (stored catalogue text) and its positions
// [first, end), ordered within as buildFoundTree wants them.
struct FoundGroup {
    std::string name;
    std::int32_t first = 0;
    std::int32_t end = 0;
};

// One root node per group, the group's disks and folders below it.
FoundTree buildGroupedFoundTree(const std::vector<store::TFileInfo>& results, const std::vector<FoundGroup>& groups,
                                const store::DiskList& disks);

// The tree's order: plain folders before archives, discs before scanned folders at
// the root, then (column 0 only) names; descending reverses only the names.
void sortFoundTree(FoundTree& tree, int column, bool descending);

// The disk node at or above the node; null for a group node.
const FoundNode* diskNodeOf(const FoundNode* node);
// The names from the disk node down to the node, as the folder lookup of a listing
// takes them (archives with their marker).
std::vector<std::string> nodeNames(const FoundNode& node);
// "\docs\pack.zip|\bin" of a folder node; empty for a disk node.
std::string nodePath(const FoundNode& node);
// Positions of every result below the node, its own included.
std::int64_t resultsBelow(const FoundNode& node);

} // namespace verolith::ui
