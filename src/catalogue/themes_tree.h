#pragma once
// The user's own catalogue as a tree of named nodes, each carrying its TNodeInfo. The
// tree owns its nodes; every node's record points at its parent's record, so that the
// listing lookups can start from the nearest resolved ancestor.

#include "store/catalogue_records.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace verolith::catalogue {

using store::TNodeInfo;

struct ThemesNode {
    TNodeInfo info;
    std::string caption; // stored catalogue text
    ThemesNode* parent = nullptr;
    std::vector<std::unique_ptr<ThemesNode>> children;

    int level() const;
    char kind() const { return info.Kind; }
    // The index of this node among its parent's children (or the tree's top nodes).
    size_t indexIn(const std::vector<std::unique_ptr<ThemesNode>>& siblings) const;
};

struct ThemesTree {
    std::vector<std::unique_ptr<ThemesNode>> roots;

    // The list holding the node: its parent's children or the top nodes.
    std::vector<std::unique_ptr<ThemesNode>>& siblingsOf(const ThemesNode& node);
    size_t indexOf(const ThemesNode& node) { return node.indexIn(siblingsOf(node)); }

    // Inserts the node into `parent` (null: the top) at the position (clamped to the
    // end) and links its record to the parent's.
    ThemesNode* insert(ThemesNode* parent, size_t position, std::unique_ptr<ThemesNode> node);
    ThemesNode* append(ThemesNode* parent, std::unique_ptr<ThemesNode> node);
    // Takes the node with its subtree out of the tree.
    std::unique_ptr<ThemesNode> detach(ThemesNode& node);

    // Every node in tree order (a node, its subtree, then its next sibling).
    std::vector<ThemesNode*> preorder() const;
    void forEach(const std::function<void(ThemesNode&)>& visit) const;
};

// A node with an empty record of the kind: no list, no position, sizes 0.
std::unique_ptr<ThemesNode> makeNode(char kind, std::string caption);

// A deep copy, every record linked to its new parent's: a search reads it on its own
// thread while the window goes on resolving links in the original.
ThemesTree copyThemesTree(const ThemesTree& tree);

[[nodiscard]] inline bool isFolderKind(char kind) { return kind == 'F' || kind == 'P'; }
[[nodiscard]] inline bool isLinkKind(char kind) { return kind == 'D' || kind == 'L' || kind == 'A'; }

// Not itself a copied archive, but below one: such nodes are read-only.
[[nodiscard]] bool isInsideCopiedArchive(const ThemesNode& node);
// Of kind "F" or "P", or its parent is, or it is at the top.
[[nodiscard]] bool isMovable(const ThemesNode& node);
// A caption may be edited at the top or below a catalogue folder ("F"), never inside
// a copied archive.
[[nodiscard]] bool mayEditCaption(const ThemesNode& node);
// A target for new files and nodes: a catalogue folder that is not read-only.
[[nodiscard]] bool acceptsDrops(const ThemesNode& node);

// A link's path below the disk's root component ("E:\soft\a.zip|" -> "soft\a.zip|").
std::string pathBelowRoot(std::string_view nodePath);

} // namespace verolith::catalogue
