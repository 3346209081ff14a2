#pragma once
// The folder tree of the loaded disk with a check box on every node, for choosing
// the folders a search walks. Checking a node can check the whole branch below it.

#include "store/listing_tree.h"

#include <QIdentityProxyModel>

#include <unordered_set>
#include <vector>

namespace verolith::ui {

class FolderTreeModel;

class FolderCheckModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit FolderCheckModel(FolderTreeModel& folders, QObject* parent = nullptr);

    // A new mark goes to the nodes below as well.
    void setMarkBranches(bool on) { markBranches_ = on; }
    void setChecked(const store::TDiskTreeNode* node, bool on);
    bool isChecked(const store::TDiskTreeNode* node) const { return checked_.count(node) > 0; }
    void uncheckAll();
    int checkedCount() const { return static_cast<int>(checked_.size()); }
    // Every node of the tree.
    int nodeCount() const;
    // The marks in the order of the search's tree positions.
    std::vector<bool> checkedPositions(const store::TDiskTree& tree) const;
    store::TDiskTreeNode* node(const QModelIndex& index) const;

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void checksChanged();

private:
    void mark(const store::TDiskTreeNode* node, bool on, bool branch);

    FolderTreeModel& folders_;
    std::unordered_set<const store::TDiskTreeNode*> checked_;
    bool markBranches_ = true;
};

} // namespace verolith::ui
