#pragma once
// The thumbnail size rule and the box-average reduction of thumbnails.

#include "extract/bitmap24.h"

namespace verolith::extract {

// The longer side becomes the box side, the other is scaled with it (truncating).
PixelSize boxedSize(PixelSize picture, int box);
// The thumbnail of a picture: the picture's own size when both sides are below the
// box, else boxedSize.
PixelSize thumbnailSize(PixelSize picture, int box);

// Fills the target, sized `size`, by box averages of the source. Output row r averages
// the source rows after the last one of row r - 1 up to min(r × H div h, H - 1); row 0
// takes source row 0 alone; columns likewise. An empty range gives 0.
void reduceToSize(const Bitmap24& source, Bitmap24& target, PixelSize size);

// reduceToSize to boxedSize: also used by the views to bring thumbnails to view size.
void reduceBitmap(const Bitmap24& source, Bitmap24& target, int box);

} // namespace verolith::extract
