/*
 * Maps a topic number to its help page by position in a fixed table, so the table's order must
 * follow the topic numbers.
 */
#include "help/help_topics.h"

#include <array>

namespace verolith::help {

namespace {
// Index = topic number - 1.
constexpr std::array<std::string_view, 12> kPages{
    "scan.htm",       "browse.htm",          "Groups_editor.htm", "catalog.htm", "find.htm",       "settings.htm",
    "properties.htm", "panel_of_change.htm", "findfast.htm",      "reports.htm", "tip_of_day.htm", "getting_start.htm",
};
} // namespace

std::optional<std::string_view> helpPageOf(std::int32_t topic)
{
    // Only 1 to 12; zero, negatives and 13 upward give nothing.
    if (topic < 1 || topic > static_cast<std::int32_t>(kPages.size()))
        return std::nullopt;
    return kPages[static_cast<size_t>(topic - 1)];
}

} // namespace verolith::help
