/*
 * Adds check marks to the folder tree model without changing its rows: an identity proxy passes
 * everything through and keeps the checked nodes as a set of node pointers. Marks are set from a
 * view through setData or from code through setChecked, optionally spread down the branch. Each
 * change emits dataChanged for each affected row that has an index, then checksChanged once. A
 * reset of the source model drops all marks, because the pointers would refer to nodes no longer
 * in the tree.
 */
#include "ui/folder_check_model.h"

#include "search/current_disk_walk.h"
#include "ui/folder_tree_model.h"

namespace verolith::ui {

namespace {

int countNodes(const store::TDiskTreeNode& node)
{
    // The node counts itself, so a leaf gives 1 and a root with two leaf children gives 3.
    int count = 1;
    for (const auto& child : node.children)
        count += countNodes(*child);
    return count;
}

} // namespace

FolderCheckModel::FolderCheckModel(FolderTreeModel& folders, QObject* parent)
    : QIdentityProxyModel(parent), folders_(folders)
{
    setSourceModel(&folders);
    // Another disk, or the same one read again: the marks were for nodes now gone.
    connect(&folders, &QAbstractItemModel::modelReset, this, [this] {
        checked_.clear();
        emit checksChanged();
    });
}

store::TDiskTreeNode* FolderCheckModel::node(const QModelIndex& index) const
{
    return folders_.node(mapToSource(index));
}

int FolderCheckModel::nodeCount() const
{
    int count = 0;
    // Counts the subtrees of every top-level row of the source; rows without a node add nothing.
    for (int r = 0; r < folders_.rowCount(); ++r)
        if (const auto* root = folders_.node(folders_.index(r, 0)))
            count += countNodes(*root);
    return count;
}

void FolderCheckModel::mark(const store::TDiskTreeNode* node, bool on, bool branch)
{
    if (on)
        checked_.insert(node);
    else
        checked_.erase(node);
    // A node the tree model has no index for still has its mark changed, only without a repaint.
    const QModelIndex index = mapFromSource(folders_.indexOf(node));
    if (index.isValid())
        emit dataChanged(index, index, {Qt::CheckStateRole});
    // Recursion always passes true, so the whole subtree follows however deep it goes.
    if (branch)
        for (const auto& child : node->children)
            mark(child.get(), on, true);
}

void FolderCheckModel::setChecked(const store::TDiskTreeNode* node, bool on)
{
    if (!node)
        return;
    // checksChanged is emitted once per call, after the whole branch is marked, not once per node.
    mark(node, on, markBranches_);
    emit checksChanged();
}

void FolderCheckModel::uncheckAll()
{
    // The set is copied and cleared before any signal, so data() already answers Unchecked when
    // views repaint on each dataChanged.
    const auto nodes = checked_;
    checked_.clear();
    for (const auto* node : nodes) {
        const QModelIndex index = mapFromSource(folders_.indexOf(node));
        if (index.isValid())
            emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    emit checksChanged();
}

std::vector<bool> FolderCheckModel::checkedPositions(const store::TDiskTree& tree) const
{
    std::vector<bool> marks;
    for (const auto& position : search::treePositions(tree))
        marks.push_back(isChecked(position.node));
    return marks;
}

QVariant FolderCheckModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::CheckStateRole && index.isValid())
        return isChecked(node(index)) ? Qt::Checked : Qt::Unchecked;
    return QIdentityProxyModel::data(index, role);
}

bool FolderCheckModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid())
        return QIdentityProxyModel::setData(index, value, role);
    setChecked(node(index), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags FolderCheckModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
    if (index.isValid())
        flags |= Qt::ItemIsUserCheckable;
    // Items stay checkable but are never editable, so no name editor opens on them.
    return flags & ~Qt::ItemIsEditable;
}

} // namespace verolith::ui
