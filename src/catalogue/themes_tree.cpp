/*
 * Implements the tree's structure operations, deep copying, the read-only and movability rules,
 * and the splitting of link paths. insert and detach set a node's parent pointer and its record's
 * Parent together. Appends, moves and copies go through them, so both links stay in step. forEach
 * gives the pre-order that preorder collects and that the tree file is written in.
 */
#include "catalogue/themes_tree.h"

#include <algorithm>

namespace verolith::catalogue {

int ThemesNode::level() const
{
    // Counts ancestors, so a top node is level 0. Each call walks all the way to the top.
    int depth = 0;
    for (const ThemesNode* p = parent; p; p = p->parent)
        ++depth;
    return depth;
}

size_t ThemesNode::indexIn(const std::vector<std::unique_ptr<ThemesNode>>& siblings) const
{
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& n) { return n.get() == this; });
    // If the node is not in siblings, this returns siblings.size().
    return static_cast<size_t>(it - siblings.begin());
}

std::vector<std::unique_ptr<ThemesNode>>& ThemesTree::siblingsOf(const ThemesNode& node)
{
    return node.parent ? node.parent->children : roots;
}

ThemesNode* ThemesTree::insert(ThemesNode* parent, size_t position, std::unique_ptr<ThemesNode> node)
{
    auto& list = parent ? parent->children : roots;
    // Positions past the end are clamped, so append passes SIZE_MAX to add at the end.
    position = std::min(position, list.size());
    node->parent = parent;
    // info.Parent points into the parent node. The vectors hold unique_ptrs, so node addresses
    // never move, and this link survives insertions among siblings.
    node->info.Parent = parent ? &parent->info : nullptr;
    ThemesNode* placed = node.get();
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), std::move(node));
    return placed;
}

ThemesNode* ThemesTree::append(ThemesNode* parent, std::unique_ptr<ThemesNode> node)
{
    return insert(parent, SIZE_MAX, std::move(node));
}

std::unique_ptr<ThemesNode> ThemesTree::detach(ThemesNode& node)
{
    auto& list = siblingsOf(node);
    size_t index = node.indexIn(list);
    // The node must be in its sibling list. Otherwise index equals the list's size and list[index]
    // is out of range.
    std::unique_ptr<ThemesNode> taken = std::move(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    // Only the detached node is unlinked. Its subtree keeps its inner links.
    taken->parent = nullptr;
    taken->info.Parent = nullptr;
    return taken;
}

void ThemesTree::forEach(const std::function<void(ThemesNode&)>& visit) const
{
    std::vector<ThemesNode*> stack;
    // Roots and children are pushed in reverse, so the stack pops them first to last: a node, its
    // subtree, then its next sibling.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        ThemesNode* node = stack.back();
        stack.pop_back();
        // visit runs before the node's children are pushed. It may reorder them, as
        // sortLinksByColumn does, and the new order is the one walked.
        visit(*node);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            stack.push_back(it->get());
    }
}

std::vector<ThemesNode*> ThemesTree::preorder() const
{
    std::vector<ThemesNode*> nodes;
    forEach([&](ThemesNode& node) { nodes.push_back(&node); });
    return nodes;
}

std::unique_ptr<ThemesNode> makeNode(char kind, std::string caption)
{
    auto node = std::make_unique<ThemesNode>();
    node->info.Kind = kind;
    node->caption = std::move(caption);
    return node;
}

namespace {

void copyChildren(ThemesTree& copy, ThemesNode* parent, const std::vector<std::unique_ptr<ThemesNode>>& from)
{
    for (const auto& node : from) {
        auto twin = std::make_unique<ThemesNode>();
        // The record is copied whole. append then repoints its Parent at the record of the copy's
        // parent.
        twin->info = node->info;
        twin->caption = node->caption;
        ThemesNode* placed = copy.append(parent, std::move(twin));
        copyChildren(copy, placed, node->children);
    }
}

} // namespace

ThemesTree copyThemesTree(const ThemesTree& tree)
{
    ThemesTree copy;
    copyChildren(copy, nullptr, tree.roots);
    return copy;
}

bool isInsideCopiedArchive(const ThemesNode& node)
{
    // A "P" node always answers false, even one nested below another "P". Only nodes of other
    // kinds below a "P" count as inside.
    if (node.kind() == 'P')
        return false;
    for (const ThemesNode* p = node.parent; p; p = p->parent)
        if (p->kind() == 'P')
            return true;
    return false;
}

bool isMovable(const ThemesNode& node)
{
    // For example, a "D" child of an "F" is movable, but a "D" child of a "D" is not.
    return isFolderKind(node.kind()) || !node.parent || isFolderKind(node.parent->kind());
}

bool mayEditCaption(const ThemesNode& node)
{
    return (!node.parent || node.parent->kind() == 'F') && !isInsideCopiedArchive(node);
}

bool acceptsDrops(const ThemesNode& node) { return node.kind() == 'F' && !isInsideCopiedArchive(node); }

std::string pathBelowRoot(std::string_view nodePath)
{
    size_t slash = nodePath.find('\\');
    // With no backslash the result is empty. For example, "E:" gives "".
    return slash == std::string_view::npos ? std::string() : std::string(nodePath.substr(slash + 1));
}

} // namespace verolith::catalogue
