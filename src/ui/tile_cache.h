#pragma once
// The decoded thumbnail tiles of one file list. Only rows that are painted get a tile,
// and the cache holds about two screens of them, so memory follows the window size
// and not the number of rows; scrolling back a little finds the tiles still there.

#include <QCache>
#include <QPixmap>
#include <QSize>

#include <cstdint>

namespace verolith::ui {

class TileCache {
public:
    // Makes room for the tiles a viewport of that size can show; never shrinks.
    void resize(QSize viewport, int tileSide);
    // Forgets every tile (a rebuilt list or changed settings).
    void reset() { tiles_.clear(); }

    const QPixmap* find(std::int32_t fileNumber) const { return tiles_.object(fileNumber); }
    void insert(std::int32_t fileNumber, const QPixmap& tile) { tiles_.insert(fileNumber, new QPixmap(tile)); }

    qsizetype capacity() const { return tiles_.maxCost(); }
    qsizetype size() const { return tiles_.size(); }

private:
    QCache<std::int32_t, QPixmap> tiles_{0};
};

} // namespace verolith::ui
