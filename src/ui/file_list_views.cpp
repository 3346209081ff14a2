#include "ui/file_list_views.h"

#include <QApplication>
#include <QKeyEvent>

namespace verolith::ui {

QString TypeAhead::add(const QString& typed)
{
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
    return (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier
           && (event->key() == Qt::Key_A || event->key() == kCyrillicEf);
}

bool handleFileViewKey(QKeyEvent* event, const FileViewHooks& hooks)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (hooks.up)
            hooks.up();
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
    QListView::resizeEvent(event);
    emit viewportResized();
}

void FileIconView::startDrag(Qt::DropActions)
{
    if (hooks_.drag)
        hooks_.drag();
}

} // namespace verolith::ui
