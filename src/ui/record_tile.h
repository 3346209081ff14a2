#pragma once
// The thumbnail tile of a file record of a list that shows files of many disks (the
// user catalogue's list, the search results): each record is looked up in the pictures
// of its own disk, and tiles are kept by row because disks share file numbers.

#include "store/catalogue_records.h"

#include <QIcon>
#include <QPixmap>

#include <functional>

namespace verolith::ui {

class DiskImages;
class TileCache;

// A picture shows its stored thumbnail, an executable without one its stored large
// icon, anything else (a node row: no file; whatever is not stored) `fallback`, the
// row's list icon.
// Members of archives are looked up like other files: a scan stores pictures for the
// members it unpacks, under their own numbers.
QPixmap recordTile(TileCache& tiles, int rowIndex, const DiskImages* images, const store::TFileInfo* file,
                   const std::function<QIcon()>& fallback, int side, bool interpolate);

} // namespace verolith::ui
