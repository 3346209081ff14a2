#pragma once
// One square tile of the thumbnail view and the 100 x 100 picture of the description
// panel: the picture centred on the window colour (unscaled when it fits, else fitted),
// or an icon at 32 x 32, and a two-pixel frame.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace verolith::ui {

// The picture's size inside a square of `side` when it does not fit unscaled:
// the longer side becomes `side`, the other keeps the proportion (integer division).
QSize stretchedSize(QSize picture, int side);

// With `interpolate` the picture is resampled smoothly, else stretched.
QPixmap renderTile(const QImage& picture, const QIcon& icon, int side, bool interpolate, const QColor& background);

// Black along the right and bottom edges, silver along the left and top.
void drawTileFrame(QPixmap& tile);

} // namespace verolith::ui
