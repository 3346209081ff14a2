#pragma once
// Encoding of thumbnails as baseline colour JPEG files.

#include "extract/bitmap24.h"

#include <optional>
#include <string>

namespace verolith::extract {

// A complete JPEG file image at quality 0 to 100; nothing for an empty bitmap.
[[nodiscard]] std::optional<std::string> encodeJpeg(const Bitmap24& bitmap, int quality);

} // namespace verolith::extract
