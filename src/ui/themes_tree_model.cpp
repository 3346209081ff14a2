/*
 * Presents a catalogue tree as a one-column Qt item model whose indexes carry the node itself as
 * their internal pointer. rows_ maps every node to its row among its siblings, so parent() and
 * indexOf can build an index for any node; after the tree's structure changes, rebuild must run
 * before indexes are used again. Icons depend on the node's kind, and link kinds get an arrow
 * painted on, cached per image number and, for copied archives, per node. Drags carry a node's
 * preorder position, which nodeAtPosition turns back into a node.
 */
#include "ui/themes_tree_model.h"

#include "text/catalogue_name.h"
#include "ui/display_format.h"
#include "ui/icon_library.h"

#include <QMimeData>
#include <QPainter>

namespace verolith::ui {

using catalogue::ThemesNode;

ThemesTreeModel::ThemesTreeModel(IconLibrary& icons, QObject* parent) : QAbstractItemModel(parent), icons_(icons) {}

// Resets the whole model; a null tree gives zero rows and only invalid indexes.
void ThemesTreeModel::setTree(catalogue::ThemesTree* tree)
{
    tree_ = tree;
    rebuild();
}

void ThemesTreeModel::rebuild()
{
    // Clearing rows_ and ownIcons_ inside the reset drops pointers to nodes that may have been
    // deleted.
    beginResetModel();
    rows_.clear();
    ownIcons_.clear();
    if (tree_) {
        auto index = [this](const std::vector<std::unique_ptr<ThemesNode>>& list) {
            for (size_t i = 0; i < list.size(); ++i)
                rows_.insert(list[i].get(), static_cast<int>(i));
        };
        // Roots first, then the children of each node the walk visits, so every node in the tree
        // gets its row.
        index(tree_->roots);
        tree_->forEach([&](ThemesNode& node) { index(node.children); });
    }
    endResetModel();
}

// Only the layout signals are sent, so views repaint captions and icons while keeping their
// indexes; arrowed_ stays because it is keyed by image number, not by node.
void ThemesTreeModel::captionsChanged()
{
    // Disks were stored or renamed: what a link names may have changed too.
    ownIcons_.clear();
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

const std::vector<std::unique_ptr<ThemesNode>>& ThemesTreeModel::childrenOf(const ThemesNode* node) const
{
    // A null node stands for the invisible root; tree_ must be set, which index and rowCount check
    // first.
    return node ? node->children : tree_->roots;
}

ThemesNode* ThemesTreeModel::node(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<ThemesNode*>(index.internalPointer()) : nullptr;
}

QModelIndex ThemesTreeModel::indexOf(const ThemesNode* node) const
{
    if (!node || !rows_.contains(node))
        return {};
    return createIndex(rows_.value(node), 0, const_cast<ThemesNode*>(node));
}

QModelIndex ThemesTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!tree_ || column != 0 || row < 0)
        return {};
    const auto& list = childrenOf(node(parent));
    if (static_cast<size_t>(row) >= list.size())
        return {};
    return createIndex(row, 0, list[static_cast<size_t>(row)].get());
}

QModelIndex ThemesTreeModel::parent(const QModelIndex& child) const
{
    const ThemesNode* n = node(child);
    // A top-level node has a null parent, so indexOf gives the invalid index that views treat as
    // the root.
    return n ? indexOf(n->parent) : QModelIndex();
}

int ThemesTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!tree_ || parent.column() > 0)
        return 0;
    return static_cast<int>(childrenOf(node(parent)).size());
}

int ThemesTreeModel::columnCount(const QModelIndex&) const { return 1; }

QIcon ThemesTreeModel::withLinkArrow(const QIcon& base, const QIcon& arrow)
{
    QPixmap picture = base.pixmap(16, 16);
    QPainter painter(&picture);
    // The arrow in the lower left corner, as shortcuts show it: the image stays seen.
    painter.drawPixmap(QRect(0, 7, 9, 9), arrow.pixmap(16, 16));
    painter.end();
    return QIcon(picture);
}

QIcon ThemesTreeModel::withLinkArrow(std::int32_t image) const
{
    if (auto it = arrowed_.constFind(image); it != arrowed_.constEnd())
        return *it;
    QIcon icon = withLinkArrow(icons_.icon(image), icons_.icon(kLinkOverlayIcon));
    arrowed_.insert(image, icon);
    return icon;
}

QIcon ThemesTreeModel::nodeIcon(const ThemesNode& n) const
{
    std::int32_t image = kClosedFolderIcon;
    switch (n.kind()) {
    // A disk link whose id contains "FLD" is drawn as a closed folder, any other as a disc.
    case 'D': image = n.info.DiskId.find("FLD") != std::string::npos ? kClosedFolderIcon : kDiscIcon; break;
    case 'A':
    case 'P': {
        // Without a backslash rfind gives npos and npos + 1 wraps to 0, so the whole path is kept;
        // "a\\x.zip|" becomes "x.zip|", then "x.zip".
        std::string last = n.info.Path.substr(n.info.Path.rfind('\\') + 1);
        if (!last.empty() && last.back() == '|')
            last.pop_back();
        image = icons_.extensionIcon(extensionOf(last));
        // A negative image means no icon is known for the extension.
        if (image < 0) {
            // A copied archive has no disk to read an icon from.
            if (n.kind() == 'A' && ownIcon_) {
                // Looked up once per node: finding a link's line may read its listing.
                auto it = ownIcons_.constFind(&n);
                if (it == ownIcons_.constEnd()) {
                    const QIcon own = ownIcon_(const_cast<ThemesNode&>(n));
                    // A null result is stored too, so the callback is not asked again for this
                    // node.
                    it = ownIcons_.insert(&n,
                                          own.isNull() ? QIcon() : withLinkArrow(own, icons_.icon(kLinkOverlayIcon)));
                }
                if (!it->isNull())
                    return *it;
            }
            image = kApplicationIcon;
        }
        break;
    }
    default: break;
    }
    return catalogue::isLinkKind(n.kind()) ? withLinkArrow(image) : icons_.icon(image);
}

QVariant ThemesTreeModel::data(const QModelIndex& index, int role) const
{
    const ThemesNode* n = node(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return text::displayText(n->caption);
    case Qt::DecorationRole: return nodeIcon(*n);
    default: return {};
    }
}

bool ThemesTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    ThemesNode* n = node(index);
    // Returns true once the callback has run; the model changes nothing itself and learns nothing
    // of the outcome.
    if (!n || role != Qt::EditRole || !rename_)
        return false;
    rename_(*n, value.toString());
    return true;
}

Qt::ItemFlags ThemesTreeModel::flags(const QModelIndex& index) const
{
    const ThemesNode* n = node(index);
    // An invalid index is the space outside the rows, which takes drops at the top level.
    if (!n)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (catalogue::isMovable(*n) && catalogue::mayEditCaption(*n))
        f |= Qt::ItemIsEditable;
    if (catalogue::isMovable(*n) && !catalogue::isInsideCopiedArchive(*n))
        f |= Qt::ItemIsDragEnabled;
    if (catalogue::acceptsDrops(*n))
        f |= Qt::ItemIsDropEnabled;
    return f;
}

QStringList ThemesTreeModel::mimeTypes() const { return {QString::fromLatin1(kThemesNodeMimeType)}; }

QMimeData* ThemesTreeModel::mimeData(const QModelIndexList& indexes) const
{
    const ThemesNode* n = indexes.isEmpty() ? nullptr : node(indexes.front());
    if (!n || !tree_)
        return nullptr;
    auto* data = new QMimeData;
    // The payload is the node's preorder position written as decimal digits.
    data->setData(QString::fromLatin1(kThemesNodeMimeType), QByteArray::number(preorderPosition(*tree_, n)));
    return data;
}

int preorderPosition(const catalogue::ThemesTree& tree, const ThemesNode* node)
{
    // Gives -1 when the node is not in the tree; each call walks the whole tree.
    int position = -1, k = 0;
    tree.forEach([&](ThemesNode& n) {
        if (&n == node)
            position = k;
        ++k;
    });
    return position;
}

ThemesNode* nodeAtPosition(const catalogue::ThemesTree& tree, int position)
{
    ThemesNode* found = nullptr;
    int k = 0;
    tree.forEach([&](ThemesNode& n) {
        // Gives null for any position out of range, -1 included.
        if (k++ == position)
            found = &n;
    });
    return found;
}

} // namespace verolith::ui
