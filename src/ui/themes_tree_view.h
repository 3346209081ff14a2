#pragma once
// The tree of the user's catalogue: drops of catalogue nodes and of disk rows are
// offered to the page, which decides by the catalogue's rules.

#include <QTreeView>

#include <functional>

namespace verolith::ui {

class ThemesTreeView : public QTreeView {
    Q_OBJECT
public:
    // `before`: the pointer is over the item's indent rather than the item.
    using DropTest = std::function<bool(const QMimeData* data, const QModelIndex& target, bool before)>;

    explicit ThemesTreeView(QWidget* parent = nullptr);
    void setDropHandlers(DropTest accepts, DropTest drop)
    {
        accepts_ = std::move(accepts);
        drop_ = std::move(drop);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool offer(QDropEvent* event, const DropTest& test);

    DropTest accepts_;
    DropTest drop_;
};

} // namespace verolith::ui
