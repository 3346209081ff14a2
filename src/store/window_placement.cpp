/*
 * Reads stored placement numbers, fits a stored window geometry to the screen, and turns panel
 * sizes to and from comma-separated text. fitToScreen runs fitAxis once for each axis.
 * applyComponentSizes overwrites only the places whose piece parses as a positive integer.
 */
#include "store/window_placement.h"

#include "text/fields.h"
#include "text/numbers.h"

namespace verolith::store {

std::int32_t placementNumber(std::optional<std::string_view> text)
{
    if (!text)
        return -1;
    return text::parseInt32(*text).value_or(-1);
}

namespace {

// One axis: a position and a length against the screen's length. Sums are taken in
// 64 bits, since stored values can be anything.
void fitAxis(std::int32_t& position, std::int32_t& length, std::int32_t screen)
{
    if (length < 0)
        length = screen;
    if (position < 0)
        position = 0;
    // The 64-bit sum keeps a position near the int32 limit from wrapping. For example, position
    // 1500 and length 600 on a 1920 screen give 2100, so the position becomes 0 and the length
    // stays 600; a length of 2500 would become 1920.
    if (std::int64_t(position) + length > screen) {
        position = 0;
        if (length > screen)
            length = screen;
    }
}

} // namespace

WindowGeometry fitToScreen(WindowGeometry g, std::int32_t screenWidth, std::int32_t screenHeight)
{
    fitAxis(g.left, g.width, screenWidth);
    fitAxis(g.top, g.height, screenHeight);
    return g;
}

std::string formatComponentSizes(const ComponentSizes& sizes)
{
    std::string out;
    // Every number gets a separator, including the last one.
    for (std::int32_t v : sizes)
        out += std::to_string(v) + ", ";
    return out;
}

void applyComponentSizes(std::string_view text, ComponentSizes& sizes)
{
    auto pieces = text::splitFields(text, ',');
    // The loop stops at the shorter of the two. Extra pieces are ignored, and places without a
    // piece, or whose piece is zero, negative or not a number, keep their size.
    for (size_t i = 0; i < pieces.size() && i < sizes.size(); ++i) {
        if (auto v = text::parseInt32(pieces[i]); v && *v > 0)
            sizes[i] = *v;
    }
}

} // namespace verolith::store
