/*
 * Exposes a TDiskTree as a one-column Qt item model whose internal pointers are the tree's nodes.
 * Top-level rows come from the tree's roots, and children come from each node's children vector. A
 * node-to-row map, rebuilt by indexRows() after each tree change, gives parent() its row without
 * searching the siblings. setTree() resets the whole model, while sort() re-sorts in place and
 * moves persistent indexes along with the nodes they point to.
 */
#include "ui/folder_tree_model.h"

#include "ui/disk_rows_mime.h"

#include "text/catalogue_name.h"
#include "ui/disk_images.h"
#include "ui/display_format.h"
#include "ui/icon_library.h"

namespace verolith::ui {

FolderTreeModel::FolderTreeModel(IconLibrary& icons, QObject* parent) : QAbstractItemModel(parent), icons_(icons) {}

void FolderTreeModel::setTree(store::TDiskTree* tree, const DiskImages* images, const QString& rootCaption, bool disc)
{
    // The reset brackets the switch, so views drop their indexes into the old tree before tree_
    // changes.
    beginResetModel();
    tree_ = tree;
    images_ = images;
    rootCaption_ = rootCaption;
    disc_ = disc;
    indexRows();
    endResetModel();
}

void FolderTreeModel::setRootCaption(const QString& caption)
{
    rootCaption_ = caption;
    if (tree_ && tree_->root()) {
        // The root's row is taken to be the first top-level row, and only it is signalled because
        // only its caption changed.
        const QModelIndex root = index(0, 0);
        emit dataChanged(root, root, {Qt::DisplayRole});
    }
}

void FolderTreeModel::sort(store::TreeOrder order)
{
    if (!tree_)
        return;
    emit layoutAboutToBeChanged();
    // Persistent indexes are saved as nodes, because sorting changes their rows but not the nodes;
    // mapping each node back keeps the selection and the expanded folders.
    const QModelIndexList before = persistentIndexList();
    std::vector<const store::TDiskTreeNode*> nodes;
    nodes.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& index : before)
        nodes.push_back(node(index));
    store::sortDiskTree(*tree_, order);
    // rows_ must hold the new order before indexOf() is used below.
    indexRows();
    QModelIndexList after;
    after.reserve(before.size());
    for (const auto* n : nodes)
        after.push_back(indexOf(n));
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void FolderTreeModel::indexRows()
{
    rows_.clear();
    if (!tree_)
        return;
    // A depth-first walk with an explicit stack records each node's position in its parent's
    // children; for example, the third child of any node gets row 2.
    std::vector<const store::TDiskTreeNode*> pending;
    for (size_t i = 0; i < tree_->roots.size(); ++i) {
        rows_[tree_->roots[i].get()] = static_cast<int>(i);
        pending.push_back(tree_->roots[i].get());
    }
    while (!pending.empty()) {
        const auto* current = pending.back();
        pending.pop_back();
        for (size_t i = 0; i < current->children.size(); ++i) {
            rows_[current->children[i].get()] = static_cast<int>(i);
            pending.push_back(current->children[i].get());
        }
    }
}

const std::vector<std::unique_ptr<store::TDiskTreeNode>>&
FolderTreeModel::childrenOf(const store::TDiskTreeNode* node) const
{
    // A null node stands for the invisible top level, whose children are the tree's roots.
    return node ? node->children : tree_->roots;
}

store::TDiskTreeNode* FolderTreeModel::node(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<store::TDiskTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex FolderTreeModel::indexOf(const store::TDiskTreeNode* node) const
{
    if (!node)
        return {};
    const auto found = rows_.find(node);
    // A node that is not in the current tree gets an invalid index.
    if (found == rows_.end())
        return {};
    return createIndex(found->second, 0, const_cast<store::TDiskTreeNode*>(node));
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!tree_ || column != 0 || row < 0)
        return {};
    const auto& children = childrenOf(node(parent));
    if (static_cast<size_t>(row) >= children.size())
        return {};
    return createIndex(row, 0, children[static_cast<size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const
{
    const auto* n = node(child);
    // A top-level node has a null parent, which yields an invalid index, as Qt expects for
    // top-level items.
    return n ? indexOf(n->parent) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column-0 items have children.
    if (!tree_ || parent.column() > 0)
        return 0;
    return static_cast<int>(childrenOf(node(parent)).size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const
{
    const auto* n = node(index);
    if (!n)
        return {};
    if (role == Qt::DisplayRole) {
        // Only the tree's root node shows the caption; other top-level nodes show their names.
        if (!n->parent && n == tree_->root())
            return rootCaption_;
        return text::displayText(n->name);
    }
    if (role == Qt::DecorationRole) {
        // A disc's top-level nodes show the disc icon. Plain folders show a closed folder.
        // Archives show their extension's icon, or when that is kOwnIcon, the disk's stored icon
        // for the node's number, falling back to the application icon.
        if (disc_ && !n->parent)
            return icons_.icon(kDiscIcon);
        if (n->info.Kind != store::kArchiveFolder)
            return icons_.icon(kClosedFolderIcon);
        const std::int32_t icon = icons_.extensionIcon(extensionOf(n->name));
        if (icon != kOwnIcon)
            return icons_.icon(icon);
        if (images_) {
            QIcon own = images_->ownIcon(n->info.Number, false);
            if (!own.isNull())
                return own;
        }
        return icons_.icon(kApplicationIcon);
    }
    return {};
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const
{
    return QAbstractItemModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

QStringList FolderTreeModel::mimeTypes() const { return {QString::fromLatin1(kDiskRowsMimeType)}; }

QMimeData* FolderTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // Only the first index is encoded, and there is no drag data without a disk id.
    const store::TDiskTreeNode* folder = indexes.isEmpty() ? nullptr : node(indexes.front());
    if (!folder || diskId_.empty())
        return nullptr;
    return encodeDiskRows({diskId_, {}, {folder->info.Number}});
}

} // namespace verolith::ui
