#include "ui/record_tile.h"

#include "text/codepage.h"
#include "ui/disk_images.h"
#include "ui/display_format.h"
#include "ui/thumbnail_tile.h"
#include "ui/tile_cache.h"

#include <QApplication>
#include <QPalette>

namespace verolith::ui {

QPixmap recordTile(TileCache& tiles, int rowIndex, const DiskImages* images, const store::TFileInfo* file,
                   const std::function<QIcon()>& fallback, int side, bool interpolate)
{
    if (const QPixmap* cached = tiles.find(rowIndex))
        return *cached;
    QImage picture;
    QIcon icon;
    if (file && images) {
        const std::string extension = text::toLowerCp1251(extensionOf(file->Name));
        if (isPictureExtension(extension))
            picture = images->thumbnail(file->Number);
        if (picture.isNull() && isExecutableExtension(extension))
            icon = images->ownIcon(file->Number, true);
    }
    if (picture.isNull() && icon.isNull())
        icon = fallback();
    const QPixmap rendered =
        renderTile(picture, icon, side, interpolate, QApplication::palette().color(QPalette::Base));
    tiles.insert(rowIndex, rendered);
    return rendered;
}

} // namespace verolith::ui
