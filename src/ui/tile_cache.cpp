#include "ui/tile_cache.h"

#include <algorithm>

namespace verolith::ui {

void TileCache::resize(QSize viewport, int tileSide)
{
    if (tileSide <= 0)
        return;
    // Partly visible rows and columns at the edges count too.
    const qsizetype columns = viewport.width() / tileSide + 2;
    const qsizetype rows = viewport.height() / tileSide + 2;
    const qsizetype wanted = 2 * columns * rows;
    if (wanted > tiles_.maxCost())
        tiles_.setMaxCost(wanted);
}

} // namespace verolith::ui
