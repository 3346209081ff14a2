#pragma once
// The thumbnail tile of a row of a list that shows entries of many disks (the user
// catalogue's list, the search results): each entry is looked up in the pictures of its
// own disk, and tiles are kept by row because disks share file numbers.

#include "store/catalogue_records.h"

#include <QIcon>
#include <QPixmap>

#include <cstdint>
#include <functional>

namespace verolith::ui {

class DiskImages;
class TileCache;

// Which stored pictures of an entry a tile tries, in this order.
struct StoredPictures {
    bool thumbnail = false; // n.jpg
    bool largeIcon = false; // n_b.ico
};

// A picture tries its thumbnail, a program its large icon. Members of archives are
// looked up like other files: a scan stores pictures for the members it unpacks.
StoredPictures storedPicturesOf(const store::TFileInfo& file);

// The entry `number` of `images` (null: none) as the lookup says, else `fallback`, the
// row's list icon.
QPixmap recordTile(TileCache& tiles, int rowIndex, const DiskImages* images, std::int32_t number, StoredPictures lookUp,
                   const std::function<QIcon()>& fallback, int side, bool interpolate);

} // namespace verolith::ui
