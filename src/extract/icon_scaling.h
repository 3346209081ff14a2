#pragma once
// Icon images brought to another size, as the shell's icon extraction does when a
// group has no image of the size asked for.

#include <optional>
#include <string>
#include <string_view>

namespace verolith::extract {

// The image (a DIB with its mask, as icons hold them, or a PNG) scaled to side × side:
// each target pixel averages the source pixels it covers, weighted by their opacity.
// The result is a 32-bit DIB with alpha and a mask. Nothing when the image cannot be
// decoded or is larger than an icon image can be (256 × 256).
[[nodiscard]] std::optional<std::string> scaledIconImage(std::string_view image, int side);

} // namespace verolith::extract
