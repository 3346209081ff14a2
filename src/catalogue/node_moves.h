#pragma once
// Rearranging catalogue nodes in memory: the four moves, sorting a node's children and
// the folder totals. Each move does nothing at a boundary and answers whether the tree
// changed; the rules of who may move are the caller's (catalogue/user_catalogue.h).

#include "catalogue/themes_tree.h"

namespace verolith::catalogue {

enum class MoveDirection { Up, Down, Left, Right };

// Up: before the previous sibling. Down: after the next one. Left: out of the parent,
// right after it. Right: the last child of the previous sibling, which must be a
// catalogue folder or a copied archive.
bool moveNode(ThemesTree& tree, ThemesNode& node, MoveDirection direction);

// The direct children by caption, letters folded, ascending; equal captions keep
// their order. False when the order did not change.
bool sortChildren(ThemesNode& node);

// Re-sorting by a column of the catalogue list: the link children of links (a disk's
// or folder's subfolders and archives) by caption (column 1) or size (column 4);
// catalogue folders and their children keep their order. Archive links stay after
// the other links, so that a link's list shows its plain folders first. False when
// no order changed.
bool sortLinksByColumn(ThemesTree& tree, int column, bool descending);

// Dragging a node onto a catalogue folder: its last child, or before it when dropped
// on its indent. False when the target is the node itself or lies below it.
bool dropNode(ThemesTree& tree, ThemesNode& node, ThemesNode& target, bool beforeTarget);

// For every "F" node, depth first: Size := OwnSize + the children's Size, FileCount :=
// OwnCount + the children's FileCount. Other kinds keep theirs.
void recomputeFolderTotals(ThemesTree& tree);

} // namespace verolith::catalogue
