/*
 * Builds the results tree from records that arrive sorted by disk, then by path. Each run of one
 * disk becomes a disk node, and each run of one path is found or made below it by splitting the
 * path on backslashes, with a trailing '|' marking an archive. A node keeps no records itself,
 * only a half-open range [first, end) of result positions. That range opens when its path's run
 * starts and closes when the next path or disk begins. Grouped trees put a group node over each
 * group's disk runs. sortFoundTree reorders every level and renumbers row, and the path helpers
 * walk parent links upward.
 */
#include "ui/found_tree.h"

#include "store/disk_list.h"
#include "store/disk_order.h"
#include "store/name_order.h"

#include <algorithm>

namespace verolith::ui {

namespace {

// The child of that name, made when missing. Results come path by path in order, so
// the child wanted is nearly always the newest one.
FoundNode* childNamed(FoundNode& parent, std::string_view name, bool archive)
{
    // The common case is checked first, before the linear search.
    if (!parent.children.empty() && parent.children.back()->name == name)
        return parent.children.back().get();
    for (auto& child : parent.children)
        if (child->name == name)
            return child.get();
    auto child = std::make_unique<FoundNode>();
    child->name = name;
    child->archive = archive;
    child->parent = &parent;
    // row is the child's index at creation; sortLevel renumbers it after sorting.
    child->row = static_cast<int>(parent.children.size());
    parent.children.push_back(std::move(child));
    return parent.children.back().get();
}

// The nodes of a result path below the disk node: each component between "\"s, one
// that ends with "|" being an archive.
FoundNode* findNode(FoundNode& diskNode, std::string_view path)
{
    FoundNode* current = &diskNode;
    size_t start = 0;
    while (start < path.size()) {
        size_t stop = path.find('\\', start);
        if (stop == std::string_view::npos)
            stop = path.size();
        std::string_view component = path.substr(start, stop - start);
        start = stop + 1;
        // A doubled backslash also yields an empty component, which is skipped the same way.
        if (component.empty())
            continue; // the text before the leading "\"
        // \a\b.zip|\c gives a, then b.zip as an archive, then c.
        const bool archive = component.back() == '|';
        if (archive)
            component.remove_suffix(1);
        current = childNamed(*current, component, archive);
    }
    return current;
}

void renumber(std::vector<std::unique_ptr<FoundNode>>& nodes)
{
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->row = static_cast<int>(i);
}

void sortLevel(std::vector<std::unique_ptr<FoundNode>>& nodes, bool rootLevel, int column, bool descending,
               const store::NameOrder& names)
{
    std::stable_sort(nodes.begin(), nodes.end(), [&](const auto& a, const auto& b) {
        // Groups keep the order they were made in; the disks below them sort as roots.
        if (a->groupNode || b->groupNode)
            return false;
        // At every level, plain folders come before archives and disks.
        if (a->plainFolder() != b->plainFolder())
            return a->plainFolder();
        // At the root, and directly below a group, disc-kind disks come before other disks.
        if (rootLevel && a->disc != b->disc)
            return a->disc;
        // Only the name column reorders nodes; for other columns the stable sort keeps the earlier
        // order within each kind.
        if (column != 0)
            return false;
        const int c = names.compare(a->name, b->name);
        return descending ? c > 0 : c < 0;
    });
    renumber(nodes);
    // Children of a group node are sorted as a root level.
    for (auto& node : nodes)
        sortLevel(node->children, node->groupNode, column, descending, names);
}

} // namespace

namespace {

// Disk nodes into `level` (below `parent`, null at the root) for the results [first,
// end), which come disk by disk, then path by path.
void appendDiskRuns(std::vector<std::unique_ptr<FoundNode>>& level, FoundNode* parent,
                    const std::vector<store::TFileInfo>& results, std::int32_t first, std::int32_t end,
                    const store::DiskList& disks, const std::function<void(std::int32_t placed)>& placed)
{
    FoundNode* diskNode = nullptr;
    FoundNode* open = nullptr; // the node whose range is open
    const std::string* previousDisk = nullptr;
    const std::string* previousPath = nullptr;
    for (std::int32_t i = first; i < end; ++i) {
        const store::TFileInfo& file = results[static_cast<size_t>(i)];
        // A new disk closes the open range at i and starts a fresh disk node, whose name falls
        // back to the id.
        if (!previousDisk || file.DiskId != *previousDisk) {
            if (open)
                open->end = i;
            open = nullptr;
            auto node = std::make_unique<FoundNode>();
            node->diskNode = true;
            node->diskId = file.DiskId;
            const store::TCDInfo* disk = store::findDiskById(disks, file.DiskId);
            node->name = disk ? disk->Name : file.DiskId;
            node->disc = disk && disk->Kind == store::kDiscKind;
            node->parent = parent;
            node->row = static_cast<int>(level.size());
            level.push_back(std::move(node));
            diskNode = level.back().get();
            previousDisk = &file.DiskId;
            previousPath = nullptr;
        }
        // A new path closes the previous range and opens the range of the node that path leads to.
        if (!previousPath || file.Path != *previousPath) {
            if (open)
                open->end = i;
            open = findNode(*diskNode, file.Path);
            open->first = i;
            previousPath = &file.Path;
        }
        // Reports how many records have been placed, counting this one.
        if (placed)
            placed(i + 1);
    }
    // The last open range closes at end, since no later record closes it.
    if (open)
        open->end = end;
}

} // namespace

FoundTree buildFoundTree(const std::vector<store::TFileInfo>& results, const store::DiskList& disks,
                         const TreeProgress& progress, std::size_t progressStep)
{
    FoundTree tree;
    const auto count = static_cast<std::int32_t>(results.size());
    appendDiskRuns(tree.roots, nullptr, results, 0, count, disks, [&](std::int32_t placed) {
        // Reports after every progressStep-th record; with a step of 1000, that is at 1000, 2000
        // and so on.
        if (progress && placed % static_cast<std::int32_t>(progressStep) == 0)
            progress(static_cast<size_t>(placed), results.size());
    });
    // A final report is made even when the count is not a multiple of the step.
    if (progress)
        progress(results.size(), results.size());
    return tree;
}

FoundTree buildGroupedFoundTree(const std::vector<store::TFileInfo>& results, const std::vector<FoundGroup>& groups,
                                const store::DiskList& disks)
{
    FoundTree tree;
    for (const FoundGroup& g : groups) {
        auto node = std::make_unique<FoundNode>();
        node->groupNode = true;
        node->name = g.name;
        node->row = static_cast<int>(tree.roots.size());
        // Each group's disks are built only from its own [first, end) slice, without progress.
        appendDiskRuns(node->children, node.get(), results, g.first, g.end, disks, {});
        tree.roots.push_back(std::move(node));
    }
    return tree;
}

void sortFoundTree(FoundTree& tree, int column, bool descending)
{
    const QCollator collator = store::nameCollator();
    const store::NameOrder names(collator);
    sortLevel(tree.roots, true, column, descending, names);
}

const FoundNode* diskNodeOf(const FoundNode* node)
{
    // Climbs to the disk node; gives null for a group node or for a null node.
    while (node && !node->diskNode)
        node = node->parent;
    return node;
}

std::vector<std::string> nodeNames(const FoundNode& node)
{
    std::vector<std::string> names;
    // Walks up to, but not including, a group node, putting back the '|' that marks an archive.
    for (const FoundNode* n = &node; n && !n->groupNode; n = n->parent)
        names.push_back(n->archive ? n->name + "|" : n->name);
    std::reverse(names.begin(), names.end());
    return names;
}

std::string nodePath(const FoundNode& node)
{
    std::string path;
    const std::vector<std::string> names = nodeNames(node);
    // Skips the disk's name, so disk D, folder a, archive b gives \a\b|.
    for (size_t i = 1; i < names.size(); ++i)
        path += "\\" + names[i];
    return path;
}

std::int64_t resultsBelow(const FoundNode& node)
{
    // Counts this node's own range plus every descendant's range, recursively.
    std::int64_t count = node.hasRange() ? node.end - node.first : 0;
    for (const auto& child : node.children)
        count += resultsBelow(*child);
    return count;
}

} // namespace verolith::ui
