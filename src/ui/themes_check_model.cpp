/*
 * Wraps a private ThemesTreeModel in an identity proxy and adds a check state to each node. The
 * marks are kept as a set of node pointers, not in the tree. setTree clears the set and records
 * the tree's preorder list, so the positions taken by setCheckedAt and returned by
 * checkedPositions index the same order. Every mark change emits dataChanged for the node and then
 * checksChanged for the whole set.
 */
#include "ui/themes_check_model.h"

#include "ui/themes_tree_model.h"

namespace verolith::ui {

using catalogue::ThemesNode;

ThemesCheckModel::ThemesCheckModel(IconLibrary& icons, QObject* parent)
    : QIdentityProxyModel(parent), treeModel_(std::make_unique<ThemesTreeModel>(icons))
{
    setSourceModel(treeModel_.get());
}

// Detaches the source before treeModel_ is destroyed; member destructors run after this body,
// while the proxy base outlives them.
ThemesCheckModel::~ThemesCheckModel() { setSourceModel(nullptr); }

void ThemesCheckModel::setTree(std::shared_ptr<const catalogue::ThemesTree> tree)
{
    // Marks point into the old tree, so they are dropped before that tree can be released.
    checked_.clear();
    tree_ = std::move(tree);
    nodes_ = tree_ ? tree_->preorder() : std::vector<ThemesNode*>{};
    // The model only reads the copy: the dialog's tree is never renamed or dragged.
    treeModel_->setTree(const_cast<catalogue::ThemesTree*>(tree_.get()));
    emit checksChanged();
}

const ThemesNode* ThemesCheckModel::node(const QModelIndex& index) const
{
    return treeModel_->node(mapToSource(index));
}

void ThemesCheckModel::mark(const ThemesNode* node, bool on, bool branch)
{
    if (on)
        checked_.insert(node);
    else
        checked_.erase(node);
    // A node that the view does not show maps to an invalid index, so only its mark changes.
    const QModelIndex index = mapFromSource(treeModel_->indexOf(node));
    if (index.isValid())
        emit dataChanged(index, index, {Qt::CheckStateRole});
    // With branch set, the recursion marks every descendant; for example, a node with two
    // children, each with one child, changes five marks.
    if (branch)
        for (const auto& child : node->children)
            mark(child.get(), on, true);
}

void ThemesCheckModel::setCheckedAt(std::size_t position, bool on)
{
    // Positions past the list are ignored, and so is every position when no tree is set.
    if (position >= nodes_.size())
        return;
    mark(nodes_[position], on, markBranches_);
    emit checksChanged();
}

std::vector<bool> ThemesCheckModel::checkedPositions() const
{
    std::vector<bool> marks;
    marks.reserve(nodes_.size());
    // One flag per preorder node: for nodes A, B and C with only B checked, the result is false,
    // true, false.
    for (const ThemesNode* n : nodes_)
        marks.push_back(checked_.count(n) > 0);
    return marks;
}

QVariant ThemesCheckModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::CheckStateRole && index.isValid())
        return checked_.count(node(index)) ? Qt::Checked : Qt::Unchecked;
    return QIdentityProxyModel::data(index, role);
}

bool ThemesCheckModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid())
        return false;
    const ThemesNode* n = node(index);
    if (!n)
        return false;
    // Any state other than Checked, partial included, clears the mark.
    mark(n, value.value<Qt::CheckState>() == Qt::Checked, markBranches_);
    emit checksChanged();
    return true;
}

Qt::ItemFlags ThemesCheckModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

} // namespace verolith::ui
