#pragma once
// Draws the rows of the file lists and the disk list: the alternating shade, optional
// grid lines, and in the thumbnail view the tile with the caption under it.

#include <QStyledItemDelegate>

namespace verolith::ui {

class FileItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setTwoColorMode(bool on) { twoColor_ = on; }
    void setGridLines(bool on) { grid_ = on; }
    // 0: normal rows; otherwise tiles of that side.
    void setThumbnailSide(int side) { thumbnailSide_ = side; }
    bool thumbnailMode() const { return thumbnailSide_ > 0; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    void paintTile(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool twoColor_ = true;
    bool grid_ = false;
    int thumbnailSide_ = 0;
};

} // namespace verolith::ui
