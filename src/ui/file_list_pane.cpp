/*
 * Puts one FileRowsModel behind two views in a stack, a table and an icon list, and shows one of
 * them according to the view style. The icon list uses the table's selection model, so the
 * selection, current row and counts are always read from the table, whichever view is shown. Hooks
 * given to both views send type-ahead, Up, Enter and drag starts back to the pane, which turns
 * them into signals; double-clicks and Enter both end in activateRow. The table's columns start at
 * the model's widths and grow to the contents of each newly shown folder, except those the user
 * has resized. The thumbnail style sizes the tile cache to the icon viewport.
 */
#include "ui/file_list_pane.h"

#include "ui/file_item_delegate.h"
#include "ui/file_rows_model.h"
#include "ui/tile_cache.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace verolith::ui {

FileListPane::FileListPane(FileRowsModel& model, TileCache& tiles, QWidget* parent)
    : QWidget(parent), model_(model), tiles_(tiles)
{
    // Typed characters gather in typeAhead_, so several quick keystrokes search for the joined
    // prefix.
    hooks_.search = [this](const QString& typed) { searchTyped(typeAhead_.add(typed)); };
    hooks_.up = [this] { emit upRequested(); };
    hooks_.enter = [this] { activateCurrent(); };
    hooks_.drag = [this] { emit dragRequested(); };

    stack_ = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);

    table_ = new FileTableView(hooks_, stack_);
    table_->setObjectName(QStringLiteral("CDFiles"));
    table_->setModel(&model_);
    table_->setRootIsDecorated(false);
    table_->setUniformRowHeights(true);
    table_->setItemsExpandable(false);
    table_->setAllColumnsShowFocus(true);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setDragEnabled(true);
    table_->setDragDropMode(QAbstractItemView::DragOnly);
    table_->header()->setSectionsClickable(true);
    table_->header()->setSortIndicatorShown(true);
    // The header only shows an indicator; the view does not sort itself, and header clicks go to
    // sortColumnClicked.
    table_->header()->setSortIndicator(0, Qt::AscendingOrder);
    table_->header()->setStretchLastSection(false);
    table_->header()->setMinimumSectionSize(40);
    // Columns grow to the rows in sight, not to the first thousand: measuring those
    // took a sixth of opening a big disk.
    table_->header()->setResizeContentsPrecision(0);
    // The model's widths are set once here; growColumnsToContents later treats each current width
    // as the least it may shrink to.
    const QList<int> widths = model_.columnWidths();
    for (int column = 0; column < widths.size(); ++column)
        table_->setColumnWidth(column, widths[column]);
    tableDelegate_ = new FileItemDelegate(table_);
    table_->setItemDelegate(tableDelegate_);
    stack_->addWidget(table_);

    icons_ = new FileIconView(hooks_, stack_);
    icons_->setObjectName(QStringLiteral("CDFilesIcons"));
    icons_->setModel(&model_);
    // With a shared selection model, switching styles keeps the selection, and selectedRows,
    // currentRow and selectedCount only need to read the table.
    icons_->setSelectionModel(table_->selectionModel());
    icons_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    icons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    icons_->setResizeMode(QListView::Adjust);
    icons_->setUniformItemSizes(true);
    icons_->setMovement(QListView::Static);
    // Batched layout places the items 2000 at a time, so a large folder appears without waiting
    // for the whole list to be laid out.
    icons_->setLayoutMode(QListView::Batched);
    icons_->setBatchSize(2000);
    iconDelegate_ = new FileItemDelegate(icons_);
    icons_->setItemDelegate(iconDelegate_);
    stack_->addWidget(icons_);

    connect(table_->header(), &QHeaderView::sectionClicked, this, &FileListPane::sortColumnClicked);
    connect(table_->header(), &QHeaderView::sectionResized, this, [this](int column) {
        // Resizes made while growingColumns_ is set come from growColumnsToContents and are not
        // recorded as the user's.
        if (!growingColumns_)
            userSizedColumns_.insert(column);
    });
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(table_), static_cast<QAbstractItemView*>(icons_)})
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) { activateRow(index.row()); });
    auto* selection = table_->selectionModel();
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(selection, &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionCountChanged(selectedCount()); });
    // A rebuilt folder drops the selection without a selection signal.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        emit selectionCountChanged(selectedCount());
        // Columns grow only when there are rows and the table is the view shown.
        if (model_.rowCount() > 0 && table_->isVisible())
            growColumnsToContents();
    });
    // updateTileCapacity ignores viewport resizes outside the thumbnail style.
    connect(icons_, &FileIconView::viewportResized, this, &FileListPane::updateTileCapacity);
    // Starting in Table style also turns off large icons in the model.
    setViewStyle(ViewStyle::Table);
}

void FileListPane::setViewNames(const QString& table, const QString& icons)
{
    table_->setObjectName(table);
    icons_->setObjectName(icons);
}

// The icon view shows the caption of this single model column.
void FileListPane::setCaptionColumn(int column) { icons_->setModelColumn(column); }

void FileListPane::setDragSource(bool on)
{
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(table_), static_cast<QAbstractItemView*>(icons_)}) {
        view->setDragEnabled(on);
        view->setDragDropMode(on ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
    }
}

QAbstractItemView* FileListPane::tableView() const { return table_; }

QAbstractItemView* FileListPane::iconView() const { return icons_; }

QList<int> FileListPane::selectedRows() const
{
    QList<int> rows;
    // The table selects cells, so the same row can appear once per column; duplicates are dropped
    // and the rows sorted in ascending order.
    for (const QModelIndex& index : table_->selectionModel()->selectedIndexes())
        if (!rows.contains(index.row()))
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FileListPane::setViewStyle(ViewStyle style)
{
    style_ = style;
    if (style == ViewStyle::Table) {
        stack_->setCurrentWidget(table_);
        // The table always shows small icons; the return skips the icon view setup below.
        model_.setLargeIcons(false);
        return;
    }
    model_.setLargeIcons(style == ViewStyle::LargeIcons);
    // The icon view and its delegate are set up for the style and tile side before the view is
    // shown.
    applyIconViewStyle(*icons_, *iconDelegate_, style, thumbnailSide_);
    if (style == ViewStyle::Thumbnails)
        updateTileCapacity();
    stack_->setCurrentWidget(icons_);
    // The layout runs now, so the items take the spacing of the new style at once.
    icons_->doItemsLayout();
}

void FileListPane::growColumnsToContents()
{
    // The widths set above are the least a column gets; a folder with longer type
    // names or dates widens its columns when shown. A column the user has dragged
    // keeps its width, and one very long name must not push the others out of sight.
    constexpr int kWidest = 360;
    // Set for the whole loop, so the sectionResized handler does not take these resizes as the
    // user's.
    growingColumns_ = true;
    for (int column = 0; column < model_.columnCount(); ++column) {
        if (userSizedColumns_.contains(column))
            continue;
        const int least = table_->columnWidth(column);
        table_->resizeColumnToContents(column);
        table_->setColumnWidth(column, std::max(least, std::min(table_->columnWidth(column), kWidest)));
    }
    growingColumns_ = false;
}

void FileListPane::updateTileCapacity()
{
    // The cache capacity follows the viewport size and tile side, but only in the thumbnail style.
    if (style_ == ViewStyle::Thumbnails)
        tiles_.resize(icons_->viewport()->size(), thumbnailSide_);
}

void FileListPane::setTwoColorMode(bool on)
{
    tableDelegate_->setTwoColorMode(on);
    iconDelegate_->setTwoColorMode(on);
    // Only the view in sight is repainted; the other uses the new setting when it is next painted.
    activeView()->viewport()->update();
}

void FileListPane::setGridLines(bool on)
{
    tableDelegate_->setGridLines(on);
    // Grid lines are set on the table delegate only; the icon view never draws them.
    table_->viewport()->update();
}

void FileListPane::setRowSelect(bool on)
{
    table_->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // The focus frame spans the whole row only when whole rows are selected.
    table_->setAllColumnsShowFocus(on);
}

void FileListPane::setThumbnailSide(int side, bool interpolate)
{
    thumbnailSide_ = side;
    model_.setThumbnailSide(side, interpolate);
    // Applying the style again lays out the icon view and resizes the tile cache for the new side.
    if (style_ == ViewStyle::Thumbnails)
        setViewStyle(ViewStyle::Thumbnails);
}

void FileListPane::setSortIndicator(int column, bool descending)
{
    table_->header()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

int FileListPane::currentRow() const
{
    const QModelIndex current = table_->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void FileListPane::setCurrentRow(int row)
{
    const QModelIndex index = model_.index(row, 0);
    if (!index.isValid())
        return;
    // Makes the row current and its only selection, whole, in both views through the shared model.
    table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Scrolls whichever view is shown.
    activeView()->scrollTo(index);
}

int FileListPane::selectedCount() const
{
    // The icon view selects only the first column, the table whole rows or cells.
    QSet<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    return static_cast<int>(rows.size());
}

QAbstractItemView* FileListPane::activeView() const
{
    return style_ == ViewStyle::Table ? static_cast<QAbstractItemView*>(table_)
                                      : static_cast<QAbstractItemView*>(icons_);
}

bool FileListPane::owns(const QWidget* widget) const { return widget == table_ || widget == icons_; }

void FileListPane::scrollToTop()
{
    table_->scrollToTop();
    icons_->scrollToTop();
}

void FileListPane::searchTyped(const QString& text)
{
    // The search starts at the current row, or at the first when no row is current.
    const int start = std::max(currentRow(), 0);
    const int found = model_.findRow(text, start);
    // A result equal to the start is taken only if that row's caption does begin with the typed
    // text; otherwise the current row stays as it is.
    if (found != start || model_.rowCaption(found).startsWith(text, Qt::CaseInsensitive))
        setCurrentRow(found);
}

void FileListPane::activateCurrent() { activateRow(currentRow()); }

void FileListPane::activateRow(int row)
{
    // Folder rows and file rows emit different signals; a row that is neither emits nothing.
    if (model_.isFolderRow(row))
        emit folderRowActivated(row);
    else if (model_.isFileRow(row))
        emit fileRowActivated(row);
}

} // namespace verolith::ui
