#pragma once
// The two Qt views behind a file list: a table for the table style and an item view
// for the icon, list and thumbnail styles. Both hand typed text to the pane's own
// incremental search and report Backspace and Enter.

#include "ui/view_style.h"

#include <QElapsedTimer>
#include <QListView>
#include <QTableView>
#include <QTreeView>

#include <functional>

namespace verolith::ui {

// Collects typed characters into one search text until the user pauses.
class TypeAhead {
public:
    // The search text with the new characters.
    QString add(const QString& typed);

private:
    QString text_;
    QElapsedTimer sinceLast_;
};

struct FileViewHooks {
    std::function<void(const QString&)> search;
    std::function<void()> up;
    std::function<void()> enter;
    std::function<void()> drag; // the selected rows are being dragged out
};

// Ctrl+A, also with the Russian layout active.
bool isSelectAllKey(const QKeyEvent* event);
// Returns true when the key was one of the pane's own.
bool handleFileViewKey(QKeyEvent* event, const FileViewHooks& hooks);

class FileTableView : public QTreeView {
    Q_OBJECT
public:
    explicit FileTableView(FileViewHooks& hooks, QWidget* parent = nullptr);
    void keyboardSearch(const QString& search) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    FileViewHooks& hooks_;
};

// The table style for lists of millions of rows: unlike a tree view it keeps no
// layout item per row.
class FileGridView : public QTableView {
    Q_OBJECT
public:
    explicit FileGridView(FileViewHooks& hooks, QWidget* parent = nullptr);
    void keyboardSearch(const QString& search) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    FileViewHooks& hooks_;
};

class FileIconView : public QListView {
    Q_OBJECT
public:
    explicit FileIconView(FileViewHooks& hooks, QWidget* parent = nullptr);
    void keyboardSearch(const QString& search) override;

signals:
    void viewportResized();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    FileViewHooks& hooks_;
};

class FileItemDelegate;

// Sets the item view and its delegate up for one of the styles other than the table.
void applyIconViewStyle(FileIconView& view, FileItemDelegate& delegate, ViewStyle style, int thumbnailSide);

} // namespace verolith::ui
