#pragma once
// The folder tree of the loaded disk as an item model over its TDiskTree nodes. The
// root shows the disk's name; archive nodes show their type's icon, self-extracting
// ones their own stored icon.

#include "store/listing_tree.h"

#include <QAbstractItemModel>

#include <unordered_map>

namespace verolith::ui {

class DiskImages;
class IconLibrary;

class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit FolderTreeModel(IconLibrary& icons, QObject* parent = nullptr);

    // The tree must stay alive while shown; null shows nothing. The root of a disc's
    // tree shows the disc's image, a scanned folder's the folder's.
    void setTree(store::TDiskTree* tree, const DiskImages* images, const QString& rootCaption, bool disc = false);
    void setRootCaption(const QString& caption);
    // Re-sorts the tree, keeping the selection and the expanded folders.
    void sort(store::TreeOrder order);

    // The loaded disk, named in the folder a drag carries.
    void setDiskId(std::string diskId) { diskId_ = std::move(diskId); }
    store::TDiskTreeNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(const store::TDiskTreeNode* node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    void indexRows();
    const std::vector<std::unique_ptr<store::TDiskTreeNode>>& childrenOf(const store::TDiskTreeNode* node) const;

    IconLibrary& icons_;
    store::TDiskTree* tree_ = nullptr;
    const DiskImages* images_ = nullptr;
    QString rootCaption_;
    bool disc_ = false;
    std::string diskId_;
    // A node's row among its siblings, so that parent() never searches.
    std::unordered_map<const store::TDiskTreeNode*, int> rows_;
};

} // namespace verolith::ui
