#pragma once
// Connecting lines in the folder trees. Styles such as Fusion draw only the expand
// arrows, so the lines are drawn here, under the style's own branch indicator.

class QTreeView;

namespace verolith::ui {

// Turns the dotted lines of the tree on or off.
void setTreeLines(QTreeView* tree, bool on);

} // namespace verolith::ui
