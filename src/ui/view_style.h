#pragma once
// The five view styles of a file list and the cycle of the view-style button.

#include <QString>

#include <cstdint>

namespace verolith::ui {

enum class ViewStyle { LargeIcons = 0, SmallIcons = 1, List = 2, Table = 3, Thumbnails = 4 };

// large -> small -> list -> table -> thumbnails -> large.
ViewStyle nextViewStyle(ViewStyle style);
// The button's offer when a page is shown: the four-style cycle only, the thumbnail
// view counting as large icons.
ViewStyle nextPlainViewStyle(ViewStyle style);
QString viewStyleName(ViewStyle style);

// The stored setting: style number, plus 4 in the thumbnail view.
std::int32_t viewStyleSetting(ViewStyle style);
ViewStyle viewStyleFromSetting(std::int32_t setting);

} // namespace verolith::ui
