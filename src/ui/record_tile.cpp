/*
 * Builds the list tile for one catalogue entry. storedPicturesOf uses the file's extension to
 * choose which stored pictures to try. recordTile first returns any tile already cached for the
 * row; otherwise it tries the disk's thumbnail, then its large icon, then the fallback icon,
 * renders the first one found and caches it under the row.
 */
#include "ui/record_tile.h"

#include "text/codepage.h"
#include "ui/disk_images.h"
#include "ui/display_format.h"
#include "ui/thumbnail_tile.h"
#include "ui/tile_cache.h"

#include <QApplication>
#include <QPalette>

namespace verolith::ui {

StoredPictures storedPicturesOf(const store::TFileInfo& file)
{
    const std::string extension = text::toLowerCp1251(extensionOf(file.Name));
    return {isPictureExtension(extension), isExecutableExtension(extension)};
}

QPixmap recordTile(TileCache& tiles, int rowIndex, const DiskImages* images, std::int32_t number, StoredPictures lookUp,
                   const std::function<QIcon()>& fallback, int side, bool interpolate)
{
    // A cached tile is returned without reading the disk's pictures again, so it stays until the
    // cache drops that row.
    if (const QPixmap* cached = tiles.find(rowIndex))
        return *cached;
    QImage picture;
    QIcon icon;
    if (images && number >= 0) {
        if (lookUp.thumbnail)
            picture = images->thumbnail(number);
        if (picture.isNull() && lookUp.largeIcon)
            icon = images->ownIcon(number, true);
    }
    // The fallback is called only when nothing was loaded: no images, a negative number, no lookup
    // flag set, or stored pictures that came back null.
    if (picture.isNull() && icon.isNull())
        icon = fallback();
    const QPixmap rendered =
        renderTile(picture, icon, side, interpolate, QApplication::palette().color(QPalette::Base));
    tiles.insert(rowIndex, rendered);
    return rendered;
}

} // namespace verolith::ui
