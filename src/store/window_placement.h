#pragma once
// The main window's stored size, position and panel sizes, and how they are fitted to
// the screen when the window opens. The values themselves live in a per-user store
// (platform/placement_store.h); this part only interprets them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace verolith::store {

// Names of the stored values.
inline constexpr std::string_view kWindowWidthName = "WindowW";
inline constexpr std::string_view kWindowHeightName = "WindowH";
inline constexpr std::string_view kWindowLeftName = "WindowX";
inline constexpr std::string_view kWindowTopName = "WindowY";
inline constexpr std::string_view kWindowMaxName = "WindowMax";
inline constexpr std::string_view kComponentsSizeName = "ComponentsSize";

// A stored number: -1 when absent or not a whole integer.
std::int32_t placementNumber(std::optional<std::string_view> text);

struct WindowGeometry {
    std::int32_t left = -1;
    std::int32_t top = -1;
    std::int32_t width = -1;
    std::int32_t height = -1;

    bool operator==(const WindowGeometry&) const = default;
};

// Puts a stored geometry on a screen of the given client size: a missing (negative)
// size takes the whole screen, a missing position is 0, and a window that would run
// off the right or bottom edge moves to 0 and shrinks to the screen.
WindowGeometry fitToScreen(WindowGeometry stored, std::int32_t screenWidth, std::int32_t screenHeight);

// Panel sizes, in the order they are stored.
enum ComponentSizeIndex : int {
    kDiskListWidth = 0,
    kDiskTreeWidth,
    kDescriptionHeight,
    kCatalogueTreeWidth,
    kInsertedBrowserHeight, // the disk browser inside the catalogue page
    kInsertedResultsHeight, // the search results inside the catalogue page
    kResultsTreeWidth,
    kComponentSizeCount
};
using ComponentSizes = std::array<std::int32_t, kComponentSizeCount>;

// Each number followed by ", ".
std::string formatComponentSizes(const ComponentSizes& sizes);
// Applies each comma-separated piece that is a positive integer to its place; the
// other places keep the size they had (the designed one).
void applyComponentSizes(std::string_view text, ComponentSizes& sizes);

// Everything read at start-up, as stored.
struct StoredPlacement {
    WindowGeometry geometry;
    std::int32_t maximized = -1; // 1 when the window was maximized
    std::string componentsSize;  // empty when absent
};

} // namespace verolith::store
