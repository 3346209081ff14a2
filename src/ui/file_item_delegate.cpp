/*
 * Paints the cells of the file and disk lists. initStyleOption adds the shade to every other row,
 * but only outside the icon layout. paint hands the whole cell to paintTile once a thumbnail side
 * is set; otherwise it draws the standard item and, with grid lines on, the cell's bottom and
 * right edges. paintTile and sizeHint share kTileMargin and thumbnailSide_, so the cell that
 * sizeHint reports fits exactly the square picture, the margin and one caption line.
 */
#include "ui/file_item_delegate.h"

#include "ui/file_list_model.h"
#include "ui/row_shade.h"

#include <QApplication>
#include <QListView>
#include <QPainter>

namespace verolith::ui {

namespace {
// The gap between the cell's top and the tile; sizeHint adds it twice to the width and once to the
// height.
constexpr int kTileMargin = 4;
}

void FileItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Only items laid out as rows are shaded: in the icon layouts (large icons,
    // thumbnails) the shade would be a box behind every other icon.
    const auto* list = qobject_cast<const QListView*>(option->widget);
    const bool iconLayout = list && list->viewMode() == QListView::IconMode;
    // The test is row % 2 == 0, so rows 0, 2, 4… are shaded and the first row always is.
    if (twoColor_ && !iconLayout && index.row() % 2 == 0)
        option->backgroundBrush = shadeColor(option->palette.color(QPalette::Base), kAlternateRowPercent);
}

void FileItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (thumbnailMode()) {
        paintTile(painter, option, index);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
    if (grid_) {
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        // Only the bottom and right edges are drawn; the neighbouring cells draw the others, so
        // each line between cells appears once.
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
}

void FileItemDelegate::paintTile(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    // The copy is filled for this index so that opt.text holds the caption and opt.state the
    // selection and focus.
    initStyleOption(&opt, index);
    const QPixmap tile = index.data(ThumbnailTileRole).value<QPixmap>();
    const QRect area = option.rect;
    // The tile is centred across the cell: a 160-wide cell with side 128 puts it at area.x() + 16,
    // and kTileMargin below the top.
    const QRect tileRect(area.x() + (area.width() - thumbnailSide_) / 2, area.y() + kTileMargin, thumbnailSide_,
                         thumbnailSide_);
    if (opt.state & QStyle::State_Selected)
        painter->fillRect(area, opt.palette.brush(QPalette::Highlight));
    if (!tile.isNull())
        painter->drawPixmap(tileRect, tile);
    // The caption starts 3 px below the tile, is inset 2 px on each side and takes whatever height
    // the cell has left.
    const QRect textRect(area.x() + 2, tileRect.bottom() + 3, area.width() - 4, area.bottom() - tileRect.bottom() - 3);
    painter->save();
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
                      opt.fontMetrics.elidedText(opt.text, Qt::ElideMiddle, textRect.width()));
    painter->restore();
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the QStyleOption part of opt, which is all the focus frame uses.
        focus.QStyleOption::operator=(opt);
        focus.rect = area;
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
    }
}

QSize FileItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!thumbnailMode())
        return QStyledItemDelegate::sizeHint(option, index);
    // With side 128 and a 16 px font this gives 128 + 8 + 8 = 144 wide and 128 + 4 + 16 + 8 = 156
    // high.
    return {thumbnailSide_ + 2 * kTileMargin + 8, thumbnailSide_ + kTileMargin + option.fontMetrics.height() + 8};
}

} // namespace verolith::ui
