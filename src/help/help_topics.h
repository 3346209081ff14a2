#pragma once
// The help topic table: the numbers that windows and controls carry, and the page each
// number opens. Numbers outside the table open nothing (the main window's own 1200 and
// 1202 among them).

#include <cstdint>
#include <optional>
#include <string_view>

namespace verolith::help {

enum HelpTopic : std::int32_t {
    kScanTopic = 1,
    kBrowseTopic = 2,
    kGroupsEditorTopic = 3,
    kCatalogTopic = 4,
    kFindTopic = 5,
    kSettingsTopic = 6,
    kPropertiesTopic = 7,
    kPanelOfChangeTopic = 8,
    kFindFastTopic = 9,
    kReportsTopic = 10,
    kTipOfDayTopic = 11,
    kGettingStartedTopic = 12,
};

// The page file name of a topic ("scan.htm"), nothing for a number outside the table.
std::optional<std::string_view> helpPageOf(std::int32_t topic);

} // namespace verolith::help
