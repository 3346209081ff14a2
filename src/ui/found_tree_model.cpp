/*
 * Presents a FoundTree as a one-column Qt item model in which every index carries its FoundNode as
 * the internal pointer. parent() follows FoundNode::parent, and rows come from FoundNode::row.
 * setTree resets the model but does not own the tree. sort reorders the tree in place and moves
 * the persistent indexes along with their nodes. A drag records each node's position in
 * foundTreeOrder together with the tree's serial, so the drop side can check which tree the
 * positions belong to.
 */
#include "ui/found_tree_model.h"

#include "text/catalogue_name.h"
#include "ui/display_format.h"
#include "ui/found_rows_mime.h"
#include "ui/icon_library.h"

#include <algorithm>

namespace verolith::ui {

// The first matching case wins. A disc's disk node gets the disc icon, and any other non-archive
// node, including a scanned folder's disk node, gets the folder icon. An archive gets the icon of
// its name's extension, or the application icon when that lookup returns a negative index.
std::int32_t foundNodeIcon(IconLibrary& icons, const FoundNode& node)
{
    if (node.diskNode && node.disc)
        return kDiscIcon;
    if (!node.archive)
        return kClosedFolderIcon;
    const std::int32_t index = icons.extensionIcon(extensionOf(node.name));
    return index < 0 ? kApplicationIcon : index;
}

FoundTreeModel::FoundTreeModel(IconLibrary& icons, QObject* parent) : QAbstractItemModel(parent), icons_(icons) {}

void FoundTreeModel::setTree(FoundTree* tree)
{
    beginResetModel();
    tree_ = tree;
    endResetModel();
}

// Persistent indexes are remembered as node pointers, because nodes keep their identity while
// their rows change. After sortFoundTree has renumbered FoundNode::row, each index is rebuilt from
// the new row and its old column, and invalid ones stay invalid. The layoutAboutToBeChanged and
// layoutChanged pair must bracket all of this.
void FoundTreeModel::sort(int column, bool descending)
{
    if (!tree_)
        return;
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<const FoundNode*> nodes;
    nodes.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& index : before)
        nodes.push_back(node(index));
    sortFoundTree(*tree_, column, descending);
    QModelIndexList after;
    for (size_t i = 0; i < nodes.size(); ++i)
        after.push_back(nodes[i] ? createIndex(nodes[i]->row, before[static_cast<int>(i)].column(), nodes[i])
                                 : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

const std::vector<std::unique_ptr<FoundNode>>& FoundTreeModel::childrenOf(const FoundNode* node) const
{
    // A null node stands for the invisible root. tree_ must be set, and every caller checks it
    // first.
    return node ? node->children : tree_->roots;
}

const FoundNode* FoundTreeModel::node(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<const FoundNode*>(index.internalPointer()) : nullptr;
}

QModelIndex FoundTreeModel::indexOf(const FoundNode* node) const
{
    return node ? createIndex(node->row, 0, node) : QModelIndex();
}

QModelIndex FoundTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 exists, and rows past the end give an invalid index.
    if (!tree_ || column != 0 || row < 0)
        return {};
    const auto& children = childrenOf(node(parent));
    if (row >= static_cast<int>(children.size()))
        return {};
    return createIndex(row, 0, children[static_cast<size_t>(row)].get());
}

QModelIndex FoundTreeModel::parent(const QModelIndex& child) const
{
    const FoundNode* n = node(child);
    // Top-level nodes have no parent, so their parent is the invisible root.
    return n && n->parent ? indexOf(n->parent) : QModelIndex();
}

int FoundTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!tree_ || parent.column() > 0)
        return 0;
    return static_cast<int>(childrenOf(node(parent)).size());
}

int FoundTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant FoundTreeModel::data(const QModelIndex& index, int role) const
{
    const FoundNode* n = node(index);
    if (!n)
        return {};
    switch (role) {
    // Names are stored catalogue text and are converted for display.
    case Qt::DisplayRole: return text::displayText(n->name);
    case Qt::DecorationRole: return icons_.icon(foundNodeIcon(icons_, *n));
    default: return {};
    }
}

Qt::ItemFlags FoundTreeModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}

QStringList FoundTreeModel::mimeTypes() const { return {QString::fromLatin1(kFoundRowsMimeType)}; }

QMimeData* FoundTreeModel::mimeData(const QModelIndexList& indexes) const
{
    if (!tree_)
        return nullptr;
    FoundRows rows;
    rows.results = tree_->serial;
    // The order is computed once per drag and searched linearly for each dragged index. An index
    // whose node is not found is left out.
    const std::vector<const FoundNode*> order = foundTreeOrder(*tree_);
    for (const QModelIndex& index : indexes) {
        const auto at = std::find(order.begin(), order.end(), node(index));
        if (at != order.end())
            rows.nodes.push_back(static_cast<std::int32_t>(at - order.begin()));
    }
    return encodeFoundRows(rows);
}

} // namespace verolith::ui
