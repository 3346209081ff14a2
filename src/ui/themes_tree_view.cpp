#include "ui/themes_tree_view.h"

#include <QDragMoveEvent>
#include <QDropEvent>

namespace verolith::ui {

ThemesTreeView::ThemesTreeView(QWidget* parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("ThemesTree"));
    setHeaderHidden(true);
    setAcceptDrops(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

bool ThemesTreeView::offer(QDropEvent* event, const DropTest& test)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex target = indexAt(pos);
    const bool before = target.isValid() && pos.x() < visualRect(target).left();
    if (!target.isValid() || !test || !test(event->mimeData(), target, before)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void ThemesTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Which node is under the pointer is settled while it moves.
    event->acceptProposedAction();
}

void ThemesTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeView::dragMoveEvent(event); // scrolls and expands on hover
    offer(event, accepts_);
}

void ThemesTreeView::dropEvent(QDropEvent* event)
{
    if (!offer(event, accepts_))
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex target = indexAt(pos);
    // A drop that takes nothing (rows of results a later search replaced) is refused.
    if (!drop_(event->mimeData(), target, pos.x() < visualRect(target).left()))
        event->ignore();
}

} // namespace verolith::ui
