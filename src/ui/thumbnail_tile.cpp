/*
 * Builds the square thumbnail tiles. stretchedSize fits an oversized picture into the square while
 * keeping its proportion. renderTile centres the picture, or else a 32 x 32 icon, on the
 * background, and drawTileFrame then edges the result.
 */
#include "ui/thumbnail_tile.h"

#include <QPainter>

namespace verolith::ui {

QSize stretchedSize(QSize picture, int side)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0)
        return {side, side};
    // A wide picture takes the full width, and any other takes the full height: 200 x 100 into 96
    // gives 96 x 48, and 50 x 300 gives 16 x 96.
    if (h < w)
        return {side, h * side / w};
    return {w * side / h, side};
}

QPixmap renderTile(const QImage& picture, const QIcon& icon, int side, bool interpolate, const QColor& background)
{
    QPixmap tile(side, side);
    tile.fill(background);
    QPainter painter(&tile);
    if (!picture.isNull()) {
        QImage shown = picture;
        // A picture larger than the square in either direction is scaled; a smaller one keeps its
        // own size.
        if (picture.width() > side || picture.height() > side) {
            const QSize target = stretchedSize(picture.size(), side);
            shown = picture.scaled(target, Qt::IgnoreAspectRatio,
                                   interpolate ? Qt::SmoothTransformation : Qt::FastTransformation);
        }
        painter.drawImage((side - shown.width()) / 2, (side - shown.height()) / 2, shown);
    } else if (!icon.isNull()) {
        constexpr int kIconSide = 32;
        icon.paint(&painter, (side - kIconSide) / 2, (side - kIconSide) / 2, kIconSide, kIconSide);
    }
    // The frame opens a painter of its own, and a pixmap takes only one active painter at a time,
    // so this one is ended first.
    painter.end();
    drawTileFrame(tile);
    return tile;
}

void drawTileFrame(QPixmap& tile)
{
    QPainter painter(&tile);
    const int w = tile.width();
    const int h = tile.height();
    // Two pixels wide inside the tile, light above and left, dark below and right.
    painter.fillRect(0, 0, w, 2, QColor(Qt::lightGray));
    painter.fillRect(0, 0, 2, h, QColor(Qt::lightGray));
    // The black strips come last, so they cover the light ones at the top-right and bottom-left
    // corners.
    painter.fillRect(w - 2, 0, 2, h, Qt::black);
    painter.fillRect(0, h - 2, w, 2, Qt::black);
}

} // namespace verolith::ui
