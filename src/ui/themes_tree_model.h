#pragma once
// The user's catalogue tree as an item model over its ThemesNode records: captions,
// the node images (links carry the link arrow) and in-place renaming, which is handed
// to the page so that it is made under the writer lock.

#include "catalogue/themes_tree.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>

#include <functional>

namespace verolith::ui {

class IconLibrary;

inline constexpr char kThemesNodeMimeType[] = "application/x-verolith-catalogue-node";

class ThemesTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ThemesTreeModel(IconLibrary& icons, QObject* parent = nullptr);

    // The tree must stay alive while shown; null shows nothing. Every change of the
    // tree's structure is followed by a call (the model is rebuilt).
    void setTree(catalogue::ThemesTree* tree);
    void rebuild();
    // Captions changed, the structure did not.
    void captionsChanged();
    // Called with a caption typed in place; the model itself changes nothing.
    void setRenameHandler(std::function<void(catalogue::ThemesNode&, const QString&)> handler)
    {
        rename_ = std::move(handler);
    }

    // The 16 x 16 icon a scan stored for the object a link names (null: none stored);
    // a linked program-archive shows it instead of the stock application image.
    void setOwnIconLookup(std::function<QIcon(catalogue::ThemesNode&)> lookup) { ownIcon_ = std::move(lookup); }

    catalogue::ThemesNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(const catalogue::ThemesNode* node) const;
    // The image of a node as the tree and the catalogue list show it.
    QIcon nodeIcon(const catalogue::ThemesNode& node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }

private:
    const std::vector<std::unique_ptr<catalogue::ThemesNode>>& childrenOf(const catalogue::ThemesNode* node) const;
    QIcon withLinkArrow(std::int32_t image) const;
    static QIcon withLinkArrow(const QIcon& base, const QIcon& arrow);

    IconLibrary& icons_;
    catalogue::ThemesTree* tree_ = nullptr;
    std::function<void(catalogue::ThemesNode&, const QString&)> rename_;
    std::function<QIcon(catalogue::ThemesNode&)> ownIcon_;
    // A node's row among its siblings, so that parent() never searches.
    QHash<const catalogue::ThemesNode*, int> rows_;
    mutable QHash<std::int32_t, QIcon> arrowed_;
    // Links to archives with the icon stored for them (null: none), kept like rows_.
    mutable QHash<const catalogue::ThemesNode*, QIcon> ownIcons_;
};

// The position of a node in tree order, as a drag inside the tree carries it.
int preorderPosition(const catalogue::ThemesTree& tree, const catalogue::ThemesNode* node);
catalogue::ThemesNode* nodeAtPosition(const catalogue::ThemesTree& tree, int position);

} // namespace verolith::ui
