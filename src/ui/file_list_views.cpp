/*
 * Holds the three Qt view subclasses behind a file list and the helpers they share. Each view
 * sends Qt's keyboard search to the hooks' search, catches Ctrl+A itself, gives Backspace and
 * Enter to the hooks through handleFileViewKey and routes drag start to the hooks' drag. The hooks
 * are held by reference, so the pane's FileViewHooks must outlive the views, and the hooks may be
 * filled in after the views are built. TypeAhead joins keystrokes into one search text, and
 * applyIconViewStyle reconfigures the one icon view for each style other than the table.
 */
#include "ui/file_list_views.h"

#include "ui/file_item_delegate.h"

#include <QApplication>
#include <QKeyEvent>

namespace verolith::ui {

QString TypeAhead::add(const QString& typed)
{
    // A pause longer than the platform's keyboard input interval starts a new search text, as does
    // the first key ever, when the timer has not yet started; e.g. "d" and "o" typed quickly give
    // "do", and a pause then "c" gives "c".
    if (!sinceLast_.isValid() || sinceLast_.elapsed() > QApplication::keyboardInputInterval())
        text_.clear();
    text_ += typed;
    sinceLast_.start();
    return text_;
}

bool isSelectAllKey(const QKeyEvent* event)
{
    // Ctrl with the A key in the Latin or the Russian layout ("Ф" there).
    constexpr int kCyrillicEf = 0x0424;
    // Ctrl must be held and Alt must not; Shift and other modifiers do not change the answer.
    return (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier
           && (event->key() == Qt::Key_A || event->key() == kCyrillicEf);
}

bool handleFileViewKey(QKeyEvent* event, const FileViewHooks& hooks)
{
    // Keys with Ctrl or Alt go back to the view's own handling, so e.g. Ctrl+Backspace never moves
    // up.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (hooks.up)
            hooks.up();
        // Backspace and Enter are consumed even when no hook is set, so the base view never sees
        // them.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (hooks.enter)
            hooks.enter();
        return true;
    default: return false;
    }
}

FileTableView::FileTableView(FileViewHooks& hooks, QWidget* parent) : QTreeView(parent), hooks_(hooks) {}

void FileTableView::keyboardSearch(const QString& search)
{
    if (hooks_.search)
        hooks_.search(search);
}

void FileTableView::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+A is handled here rather than by the base view so that the Cyrillic key code selects
    // all too; other keys try the pane's hooks first, then QTreeView.
    if (isSelectAllKey(event))
        selectAll();
    else if (!handleFileViewKey(event, hooks_))
        QTreeView::keyPressEvent(event);
}

FileGridView::FileGridView(FileViewHooks& hooks, QWidget* parent) : QTableView(parent), hooks_(hooks) {}

void FileGridView::keyboardSearch(const QString& search)
{
    if (hooks_.search)
        hooks_.search(search);
}

void FileGridView::keyPressEvent(QKeyEvent* event)
{
    if (isSelectAllKey(event))
        selectAll();
    else if (!handleFileViewKey(event, hooks_))
        QTableView::keyPressEvent(event);
}

void FileTableView::startDrag(Qt::DropActions)
{
    if (hooks_.drag)
        hooks_.drag();
}

// Unlike the other two views, the grid falls back to Qt's own drag of the model's data when no
// drag hook is set.
void FileGridView::startDrag(Qt::DropActions supportedActions)
{
    if (hooks_.drag)
        hooks_.drag();
    else
        QTableView::startDrag(supportedActions);
}

FileIconView::FileIconView(FileViewHooks& hooks, QWidget* parent) : QListView(parent), hooks_(hooks) {}

void FileIconView::keyboardSearch(const QString& search)
{
    if (hooks_.search)
        hooks_.search(search);
}

void FileIconView::keyPressEvent(QKeyEvent* event)
{
    if (isSelectAllKey(event))
        selectAll();
    else if (!handleFileViewKey(event, hooks_))
        QListView::keyPressEvent(event);
}

void FileIconView::resizeEvent(QResizeEvent* event)
{
    // The base resize runs first, so the viewport already has its new size when listeners of
    // viewportResized read it.
    QListView::resizeEvent(event);
    emit viewportResized();
}

void FileIconView::startDrag(Qt::DropActions)
{
    if (hooks_.drag)
        hooks_.drag();
}

void applyIconViewStyle(FileIconView& view, FileItemDelegate& delegate, ViewStyle style, int thumbnailSide)
{
    const bool thumbnails = style == ViewStyle::Thumbnails;
    // Only the thumbnail style hands the delegate a non-zero side; every other style sets it to 0.
    delegate.setThumbnailSide(thumbnails ? thumbnailSide : 0);
    // The grid is cleared first, so a style that sets none, the table case, does not keep the
    // previous style's grid.
    view.setGridSize({});
    switch (style) {
    case ViewStyle::LargeIcons:
        view.setViewMode(QListView::IconMode);
        view.setFlow(QListView::LeftToRight);
        view.setWrapping(true);
        view.setIconSize({32, 32});
        view.setWordWrap(true);
        view.setGridSize({100, 72});
        break;
    case ViewStyle::SmallIcons:
        view.setViewMode(QListView::ListMode);
        view.setFlow(QListView::LeftToRight);
        view.setWrapping(true);
        view.setIconSize({16, 16});
        view.setWordWrap(false);
        view.setGridSize({180, 20});
        break;
    case ViewStyle::List:
        view.setViewMode(QListView::ListMode);
        view.setFlow(QListView::TopToBottom);
        view.setWrapping(true);
        view.setIconSize({16, 16});
        view.setWordWrap(false);
        view.setGridSize({180, 20});
        break;
    case ViewStyle::Thumbnails:
        view.setViewMode(QListView::IconMode);
        view.setFlow(QListView::LeftToRight);
        view.setWrapping(true);
        view.setIconSize({thumbnailSide, thumbnailSide});
        view.setWordWrap(false);
        // The cell is the delegate's size hint for the side just set, plus 4 pixels each way; e.g.
        // a hint of 136×160 gives a 140×164 grid.
        view.setGridSize(delegate.sizeHint(QStyleOptionViewItem(), {}) + QSize(4, 4));
        break;
    case ViewStyle::Table: break;
    }
    view.setMovement(QListView::Static);
    // Rows are dragged out to other programs, never moved inside the view.
    view.setDragEnabled(true);
    view.setDragDropMode(QAbstractItemView::DragOnly);
    // Adjust lays the items out again whenever the view is resized, so wrapped rows follow the
    // width.
    view.setResizeMode(QListView::Adjust);
}

} // namespace verolith::ui
