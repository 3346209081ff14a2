/*
 * Turns stored colour values, red in the low byte, into HTML "#RRGGBB" text, and scales their
 * three channels by a percentage. Both functions ignore any bits above the low three bytes.
 */
#include "search/report_colors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace verolith::search {

std::string htmlColor(std::int32_t colour)
{
    auto c = static_cast<std::uint32_t>(colour);
    unsigned red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
    char out[8];
    std::snprintf(out, sizeof out, "#%02X%02X%02X", red, green, blue);
    return out;
}

std::int32_t shadeColor(std::int32_t colour, int percent)
{
    auto c = static_cast<std::uint32_t>(colour);
    auto scale = [percent](unsigned part) {
        // nearbyint rounds half to even in the default rounding mode.
        double v = std::nearbyint(part * static_cast<double>(percent) / 100.0);
        // Above 100 percent a channel can pass 255: for example, 200 at 150 percent gives 300,
        // which is kept as 255. A negative percent is held at 0.
        return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0));
    };
    std::uint32_t red = scale(c & 0xFF), green = scale((c >> 8) & 0xFF), blue = scale((c >> 16) & 0xFF);
    return static_cast<std::int32_t>(red | (green << 8) | (blue << 16));
}

} // namespace verolith::search
