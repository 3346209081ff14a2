#pragma once
// The disk file list: one model shown in one of five view styles, sorted by header
// clicks, searched by typing, with Backspace to the parent and Enter or a double
// click on a folder row into it.

#include "ui/file_list_views.h"
#include "ui/view_style.h"

#include <QSet>
#include <QWidget>

class QStackedWidget;
class QAbstractItemView;

namespace verolith::ui {

class FileItemDelegate;
class FileRowsModel;
class TileCache;

class FileListPane : public QWidget {
    Q_OBJECT
public:
    FileListPane(FileRowsModel& model, TileCache& tiles, QWidget* parent = nullptr);

    // Object names of the table and of the icon view (the disk page's by default).
    void setViewNames(const QString& table, const QString& icons);
    // The column the icon styles show (the name).
    void setCaptionColumn(int column);
    // Rows may be dragged out of the list.
    void setDragSource(bool on);
    QAbstractItemView* tableView() const;
    QAbstractItemView* iconView() const;
    // The rows selected, in row order.
    QList<int> selectedRows() const;

    void setViewStyle(ViewStyle style);
    ViewStyle viewStyle() const { return style_; }

    // Applied settings.
    void setTwoColorMode(bool on);
    void setGridLines(bool on);
    void setRowSelect(bool on);
    void setThumbnailSide(int side, bool interpolate);

    void setSortIndicator(int column, bool descending);
    int currentRow() const;
    void setCurrentRow(int row);
    int selectedCount() const;
    QAbstractItemView* activeView() const;
    bool owns(const QWidget* widget) const;
    // Rows after a rebuild start at the top.
    void scrollToTop();

    // The incremental search as typing runs it; public for the window's tests.
    void searchTyped(const QString& text);

signals:
    void sortColumnClicked(int column);
    void folderRowActivated(int row);
    void fileRowActivated(int row);
    void upRequested();
    void currentRowChanged(int row);
    void selectionCountChanged(int count);
    // A drag of the selected rows began.
    void dragRequested();

private:
    void activateCurrent();
    void activateRow(int row);
    void updateTileCapacity();
    void growColumnsToContents();

    FileRowsModel& model_;
    TileCache& tiles_;
    FileViewHooks hooks_;
    TypeAhead typeAhead_;
    QStackedWidget* stack_ = nullptr;
    FileTableView* table_ = nullptr;
    FileIconView* icons_ = nullptr;
    FileItemDelegate* tableDelegate_ = nullptr;
    FileItemDelegate* iconDelegate_ = nullptr;
    ViewStyle style_ = ViewStyle::Table;
    int thumbnailSide_ = 128;
    bool growingColumns_ = false;
    QSet<int> userSizedColumns_;
};

} // namespace verolith::ui
