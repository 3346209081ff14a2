#pragma once
// The search dialog's copy of the user's catalogue tree with a check box on every
// node, for choosing the catalogue folders a search walks. Checking a node can check
// the whole branch below it.

#include "catalogue/themes_tree.h"

#include <QIdentityProxyModel>

#include <memory>
#include <unordered_set>
#include <vector>

namespace verolith::ui {

class IconLibrary;
class ThemesTreeModel;

class ThemesCheckModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit ThemesCheckModel(IconLibrary& icons, QObject* parent = nullptr);
    ~ThemesCheckModel() override;

    // Shows a new copy, every node unchecked. The copy is shared with the runs that
    // read it, so a run outlives a later copy.
    void setTree(std::shared_ptr<const catalogue::ThemesTree> tree);
    const std::shared_ptr<const catalogue::ThemesTree>& tree() const { return tree_; }

    // A new mark goes to the nodes below as well.
    void setMarkBranches(bool on) { markBranches_ = on; }
    // The node at this tree-order position, with its branch when marks go to branches.
    void setCheckedAt(std::size_t position, bool on);
    int checkedCount() const { return static_cast<int>(checked_.size()); }
    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    // The marks in tree order, as the catalogue search takes them.
    std::vector<bool> checkedPositions() const;

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void checksChanged();

private:
    void mark(const catalogue::ThemesNode* node, bool on, bool branch);
    const catalogue::ThemesNode* node(const QModelIndex& index) const;

    std::unique_ptr<ThemesTreeModel> treeModel_;
    std::shared_ptr<const catalogue::ThemesTree> tree_;
    std::vector<catalogue::ThemesNode*> nodes_;
    std::unordered_set<const catalogue::ThemesNode*> checked_;
    bool markBranches_ = true;
};

} // namespace verolith::ui
