#pragma once
// The results tree of the search results page as an item model over FoundTree nodes:
// disks at the root (a disc's icon or a folder's), folders and archives below.

#include "ui/found_tree.h"

#include <QAbstractItemModel>

#include <cstdint>

namespace verolith::ui {

class IconLibrary;

// The icon index of a node: a disc, a folder, or an archive's type (the application
// icon when the type has none of its own).
std::int32_t foundNodeIcon(IconLibrary& icons, const FoundNode& node);

class FoundTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit FoundTreeModel(IconLibrary& icons, QObject* parent = nullptr);

    // The tree must stay alive while shown; null shows nothing.
    void setTree(FoundTree* tree);
    // Sorts the tree again (see sortFoundTree), keeping the views' indexes.
    void sort(int column, bool descending);

    const FoundNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(const FoundNode* node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Nodes are dragged onto the user's catalogue.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    const std::vector<std::unique_ptr<FoundNode>>& childrenOf(const FoundNode* node) const;

    IconLibrary& icons_;
    FoundTree* tree_ = nullptr;
};

} // namespace verolith::ui
