/*
 * Rearranges the nodes of a ThemesTree in memory and recomputes the totals of catalogue folders.
 * Moves and drops go through the tree's detach, insert and append, which keep each node's parent
 * pointer and its record's Parent link in step. Swaps within one sibling list need no relinking.
 * Each sort first checks is_sorted and then uses a stable sort, so the caller learns whether any
 * order changed and equal keys keep their order.
 */
#include "catalogue/node_moves.h"

#include "text/codepage.h"

#include <algorithm>

namespace verolith::catalogue {
namespace {

bool isBelow(const ThemesNode& node, const ThemesNode& ancestor)
{
    // The walk starts at the node itself, so a node counts as below itself. dropNode relies on
    // this to refuse a drop onto the node itself.
    for (const ThemesNode* p = &node; p; p = p->parent)
        if (p == &ancestor)
            return true;
    return false;
}

void addTotals(ThemesNode& node)
{
    // Nodes other than "F" keep their own totals but are still descended into, because an "F" may
    // lie below them.
    if (node.kind() != 'F') {
        for (auto& child : node.children)
            addTotals(*child);
        return;
    }
    std::int64_t size = node.info.OwnSize;
    std::uint64_t count = node.info.OwnCount;
    for (auto& child : node.children) {
        addTotals(*child);
        size += child->info.Size;
        count += child->info.FileCount;
    }
    node.info.Size = size;
    // The count is summed in 64 bits and clamped. For example, 3,000,000,000 plus 2,000,000,000
    // files is stored as 4,294,967,295 instead of wrapping. Size is not clamped.
    node.info.FileCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX));
}

} // namespace

bool moveNode(ThemesTree& tree, ThemesNode& node, MoveDirection direction)
{
    auto& siblings = tree.siblingsOf(node);
    const size_t index = tree.indexOf(node);
    switch (direction) {
    case MoveDirection::Up:
        if (index == 0)
            return false;
        std::swap(siblings[index - 1], siblings[index]);
        return true;
    case MoveDirection::Down:
        if (index + 1 >= siblings.size())
            return false;
        std::swap(siblings[index], siblings[index + 1]);
        return true;
    case MoveDirection::Left: {
        ThemesNode* parent = node.parent;
        if (!parent)
            return false;
        // parentIndex is taken before the detach. Detaching changes only the parent's children,
        // not the list that holds the parent, so the node lands right after its old parent.
        const size_t parentIndex = tree.indexOf(*parent);
        tree.insert(parent->parent, parentIndex + 1, tree.detach(node));
        return true;
    }
    case MoveDirection::Right: {
        if (index == 0)
            return false;
        // The node is appended to the previous sibling's children. previous stays valid across the
        // detach because the vector holds unique_ptrs, so node addresses do not move.
        ThemesNode* previous = siblings[index - 1].get();
        if (!isFolderKind(previous->kind()))
            return false;
        tree.append(previous, tree.detach(node));
        return true;
    }
    }
    return false;
}

bool sortChildren(ThemesNode& node)
{
    auto byCaption = [](const auto& a, const auto& b) { return text::compareIgnoreCase(a->caption, b->caption) < 0; };
    if (std::is_sorted(node.children.begin(), node.children.end(), byCaption))
        return false;
    std::stable_sort(node.children.begin(), node.children.end(), byCaption);
    return true;
}

bool sortLinksByColumn(ThemesTree& tree, int column, bool descending)
{
    if (column != 1 && column != 4)
        return false;
    bool changed = false;
    auto compare = [&](const std::unique_ptr<ThemesNode>& a, const std::unique_ptr<ThemesNode>& b) {
        const bool archiveA = a->kind() == 'A', archiveB = b->kind() == 'A';
        if (archiveA != archiveB)
            return archiveB;
        int c = column == 1 ? text::compareIgnoreCase(a->caption, b->caption)
                            : (a->info.Size < b->info.Size   ? -1
                               : b->info.Size < a->info.Size ? 1
                                                             : 0);
        // Equal keys give false both ways, so stable_sort keeps their order.
        return descending ? c > 0 : c < 0;
    };
    tree.forEach([&](ThemesNode& node) {
        // Only the children of link kinds are reordered. Children of "F" and "P" nodes keep their
        // order.
        if (!isLinkKind(node.kind()) || std::is_sorted(node.children.begin(), node.children.end(), compare))
            return;
        std::stable_sort(node.children.begin(), node.children.end(), compare);
        changed = true;
    });
    return changed;
}

bool dropNode(ThemesTree& tree, ThemesNode& node, ThemesNode& target, bool beforeTarget)
{
    // If the target lay below the node, detaching the node would take the target with it, leaving
    // it no place in the tree to receive the node.
    if (isBelow(target, node))
        return false;
    auto taken = tree.detach(node);
    if (beforeTarget)
        tree.insert(target.parent, tree.indexOf(target), std::move(taken));
    else
        tree.append(&target, std::move(taken));
    return true;
}

void recomputeFolderTotals(ThemesTree& tree)
{
    for (auto& root : tree.roots)
        addTotals(*root);
}

} // namespace verolith::catalogue
