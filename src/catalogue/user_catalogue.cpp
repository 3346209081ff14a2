/*
 * Holds the tree read from "Tree.tre" and applies each edit to it. Every edit method first checks
 * the rules (mayAddFolder, mayDelete, acceptsDrops, isMovable) and returns a default ChangeResult,
 * whose status is Unchanged, when they refuse. Otherwise it opens a Change bound to this catalogue
 * and the lock, alters tree_, and ends with change.commit or change.rollBack. load and save keep
 * saved_ as the formatted text of the tree last read or written, and load raises revision_.
 */
#include "catalogue/user_catalogue.h"

#include "catalogue/catalogue_change.h"
#include "catalogue/node_files.h"

#include "store/catalogue_lock.h"
#include "store/file_io.h"
#include "store/listing_lookup.h"

#include <algorithm>

namespace verolith::catalogue {
namespace fs = std::filesystem;

UserCatalogue::UserCatalogue(fs::path dataFolder, DiskNameLookup diskName)
    : dataFolder_(std::move(dataFolder)), diskName_(std::move(diskName))
{}

ThemesTree UserCatalogue::parse(std::string_view bytes) const
{
    ThemesTree tree = parseThemesTree(bytes, TreeDetail::Full, diskName_);
    recomputeFolderTotals(tree);
    return tree;
}

TreeFileStatus UserCatalogue::load()
{
    // Passing true creates an empty file when it is missing.
    ThemesTreeLoad loaded = loadThemesTree(dataFolder_, TreeDetail::Full, diskName_, true);
    tree_ = std::move(loaded.tree);
    recomputeFolderTotals(tree_);
    // Formatted from the parsed tree rather than kept as the raw bytes, so it is the same text
    // save would write for the unchanged tree.
    saved_ = formatThemesTree(tree_);
    monitor_ = store::loadFldMonitor(dataFolder_ / kListsFolderName);
    // Raised on reload as well, so a copy of the tree taken before this load counts as stale.
    ++revision_;
    return loaded.status;
}

std::vector<TFileInfo> UserCatalogue::filesOf(ThemesNode& node) const { return readNodeFiles(dataFolder_, node); }

std::int32_t UserCatalogue::numberOf(ThemesNode& node) const
{
    if (!isLinkKind(node.kind()))
        return -1;
    // A negative Number means the link is not yet resolved, so the listing is searched; if the
    // search fails the result is -1.
    if (node.info.Number < 0 && !store::findFolderInListing(dataFolder_, node.info))
        return -1;
    return node.info.Number;
}

void UserCatalogue::refreshDiskCaptions()
{
    tree_.forEach([this](ThemesNode& node) {
        if (node.kind() == 'D')
            node.caption = diskName_ ? diskName_(node.info.DiskId) : std::string();
    });
}

bool UserCatalogue::save(const store::CatalogueLock& lock, store::WriteError* error)
{
    std::string bytes = formatThemesTree(tree_);
    const fs::path file = lock.dataFolder() / kTreeFileName;
    if (!store::writeFileAtomically(file, bytes)) {
        if (error)
            *error = store::writeErrorFromErrno(file);
        return false;
    }
    // saved_ changes only after the write succeeds, so a failed save keeps the previous state as
    // the one to return to.
    saved_ = std::move(bytes);
    return true;
}

bool UserCatalogue::mayAddFolder(const ThemesNode* selected, bool asChild)
{
    // With nothing selected, only a top-level sibling can be added, because a child needs a
    // parent.
    if (!selected)
        return !asChild;
    if (asChild)
        return acceptsDrops(*selected);
    // A top-level node only needs to be movable; otherwise its parent must also accept drops,
    // because the new folder joins that parent.
    return isMovable(*selected) && (!selected->parent || acceptsDrops(*selected->parent));
}

bool UserCatalogue::mayDelete(const ThemesNode& node) { return isMovable(node) && !isInsideCopiedArchive(node); }

ChangeResult UserCatalogue::addFolder(const store::CatalogueLock& lock, ThemesNode* selected, bool asChild,
                                      const std::string& caption)
{
    if (!mayAddFolder(selected, asChild))
        return {};
    Change change(*this, lock);
    auto node = makeNode('F', caption);
    // There are three placements: the last child of selected, the slot right after selected (its
    // index + 1) among its siblings, or the end of the top level.
    ThemesNode* placed = asChild    ? tree_.append(selected, std::move(node))
                         : selected ? tree_.insert(selected->parent, tree_.indexOf(*selected) + 1, std::move(node))
                                    : tree_.append(nullptr, std::move(node));
    return change.commit(placed);
}

ChangeResult UserCatalogue::rename(const store::CatalogueLock& lock, ThemesNode& node, const std::string& caption)
{
    if (!isMovable(node) || !mayEditCaption(node) || caption.empty() || caption == node.caption)
        return {};
    Change change(*this, lock);
    node.caption = caption;
    return change.commit(&node);
}

ChangeResult UserCatalogue::deleteNode(const store::CatalogueLock& lock, ThemesNode& node)
{
    if (!mayDelete(node))
        return {};
    Change change(*this, lock);
    // The subtree's lists go to the change while the node is still attached, before detach takes
    // it out of the tree.
    change.freeSubtree(node);
    tree_.detach(node);
    return change.commit();
}

ChangeResult UserCatalogue::move(const store::CatalogueLock& lock, ThemesNode& node, MoveDirection direction)
{
    if (!mayDelete(node))
        return {};
    Change change(*this, lock);
    // If nothing can move, for example at a boundary, the call returns Unchanged without
    // committing.
    if (!moveNode(tree_, node, direction))
        return {};
    return change.commit(&node);
}

ChangeResult UserCatalogue::sort(const store::CatalogueLock& lock, ThemesNode& node)
{
    if (!mayDelete(node))
        return {};
    Change change(*this, lock);
    if (!sortChildren(node))
        return {};
    return change.commit(&node);
}

ChangeResult UserCatalogue::dropNode(const store::CatalogueLock& lock, ThemesNode& node, ThemesNode& target,
                                     bool beforeTarget)
{
    // Dropping before the target places the node in the target's parent, so that parent must
    // accept drops too.
    if (!mayDelete(node) || !acceptsDrops(target) || (beforeTarget && target.parent && !acceptsDrops(*target.parent)))
        return {};
    Change change(*this, lock);
    if (!catalogue::dropNode(tree_, node, target, beforeTarget))
        return {};
    return change.commit(&node);
}

ChangeResult UserCatalogue::deleteFiles(const store::CatalogueLock& lock, ThemesNode& node,
                                        const std::vector<ThemesNode*>& children,
                                        const std::vector<size_t>& fileIndexes)
{
    if (!acceptsDrops(node) || (children.empty() && fileIndexes.empty()))
        return {};
    Change change(*this, lock);
    for (ThemesNode* child : children) {
        // An entry that is not a direct child of this node is skipped silently.
        if (child->parent != &node)
            continue;
        change.freeSubtree(*child);
        tree_.detach(*child);
    }
    if (!fileIndexes.empty()) {
        std::vector<TFileInfo> files = readStoredList(dataFolder_, node.info.ListId);
        std::vector<bool> drop(files.size(), false);
        // Out-of-range indexes are ignored and duplicates collapse. For 5 files and indexes {1, 1,
        // 7}, only file 1 is dropped and 4 are kept.
        for (size_t i : fileIndexes)
            if (i < drop.size())
                drop[i] = true;
        std::vector<TFileInfo> kept;
        for (size_t i = 0; i < files.size(); ++i)
            if (!drop[i])
                kept.push_back(std::move(files[i]));
        // The list is rewritten only when something was dropped. If storing the new list fails,
        // the whole change is undone.
        if (kept.size() != files.size() && !change.setOwnList(node, kept))
            return change.rollBack();
    }
    return change.commit(&node);
}

} // namespace verolith::catalogue
