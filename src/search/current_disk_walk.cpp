/*
 * Searches the checked folders of the loaded disk. treePositions flattens the tree in preorder
 * with depths, matching the dialog's positions. searchDiskFolders then tests each checked folder
 * as a record, and then each file of its range, with the level of the last matching folder carried
 * in MatchState from one position to the next.
 */
#include "search/current_disk_walk.h"

#include "search/position_walk.h"
#include "store/listing_format.h"

#include <algorithm>

namespace verolith::search {

namespace {

void collect(const store::TDiskTreeNode& node, int level, std::vector<TreePosition>& out)
{
    out.push_back({&node, level});
    for (const auto& child : node.children)
        collect(*child, level + 1, out);
}

} // namespace

std::vector<TreePosition> treePositions(const store::TDiskTree& tree)
{
    std::vector<TreePosition> out;
    for (const auto& root : tree.roots)
        collect(*root, 0, out);
    return out;
}

std::string folderSearchPath(const store::TDiskTreeNode& node)
{
    std::vector<const store::TDiskTreeNode*> chain;
    // Stops at the node with no parent, so the root adds nothing; e.g. root, docs, archive folder
    // a.zip, x gives \docs\a.zip, then the marker, then \x.
    for (const store::TDiskTreeNode* n = &node; n && n->parent; n = n->parent)
        chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += '\\';
        path += (*it)->name;
        if ((*it)->info.Kind == store::kArchiveFolder)
            path += store::kArchiveMarker;
    }
    return path;
}

SearchRun searchDiskFolders(const SearchEnvironment& env, const store::TCDInfo& disk, const store::TDiskTree& tree,
                            const std::vector<bool>& checked, const SearchQuery& query, SearchMode mode,
                            const SearchCallbacks& callbacks)
{
    SearchRun run;
    const std::vector<TreePosition> positions = treePositions(tree);
    DiskDescriptions descriptions(env.dataFolder);
    MatchState state{query, env.typeNames, descriptions, -1};
    auto begin = [&] {
        run.foundDisks.add(disk.DiskId);
        descriptions.setDisk(&disk);
    };
    walkCheckedPositions(run, positions.size(), checked, callbacks, begin, [&](size_t k, bool isChecked) {
        if (!isChecked)
            return;
        const store::TDiskTreeNode& node = *positions[k].node;
        const int level = positions[k].level;
        store::TFileInfo record;
        record.DiskId = disk.DiskId;
        record.Path = folderSearchPath(node);
        record.Name = node.name;
        record.Size = node.info.Size;
        record.Date = node.info.Date;
        record.Number = node.info.Number;
        // Positions are in preorder, so a level at or above the matched one means the walk has
        // left that folder's subtree. Unchecked positions leave the level alone, so checked
        // folders below an unchecked one still take a match from above.
        if (state.matchedLevel >= level)
            state.matchedLevel = -1;
        if (folderFitsConditions(record, state))
            state.matchedLevel = level;

        const store::TFileRange range = node.info.FileRange;
        const auto fileCount = static_cast<std::int32_t>(tree.files.size());
        // A first index below 0 starts at 0 and indexes past the file list end the loop; e.g.
        // range -1..3 with 2 files visits 0 and 1.
        for (std::int32_t f = std::max(range.first, 0); f <= range.last && f < fileCount; ++f) {
            const store::TCDFileInfo& file = tree.files[static_cast<size_t>(f)];
            record.Name = file.Name;
            record.Size = file.Size;
            record.Date = file.Date;
            record.IconIndex = file.IconIndex;
            record.Number = file.Number;
            // A match at level 1 or deeper takes every file untested, while a root match (level 0)
            // still tests each file. The record is reused, so each result is a copy.
            if (state.matchedLevel > 0 || fileFitsConditions(record, state)) {
                run.results.push_back(record);
                if (run.results.size() % kResultsPerCount == 0 && callbacks.foundCount)
                    callbacks.foundCount(run.results.size());
            }
        }
    });
    finishRun(run, env.disks, mode);
    return run;
}

} // namespace verolith::search
