#pragma once
// The disc icon an image's "autorun.inf" names, read from the image as getAutorunIcons
// reads it from a mounted disc: names matched by the same rule, A to Z without regard
// to letter case.

#include "extract/icon_extraction.h"
#include "image/disc_image.h"

namespace verolith::image {

[[nodiscard]] extract::IconPair imageAutorunIcons(const std::shared_ptr<const DiscImage>& image);

} // namespace verolith::image
