#pragma once
// Texts of the file and disk lists: sizes with digit groups, list dates, extensions.

#include <QString>

#include <cstdint>
#include <string_view>

namespace verolith::ui {

enum class SizeUnit { Bytes = 0, Kilobytes = 1, Megabytes = 2 };

// "4 883 Кб": kilobytes count a started kilobyte from 2 bytes on, megabytes a started
// megabyte from 2048 bytes on, so that a tiny file never reads as empty.
QString formatSize(SizeUnit unit, std::int64_t bytes);

// "dd.mm.yy hh:nn" of a catalogue date-time.
QString formatListDate(double dateTime);

// The extension of a stored name, dot included: the text from the last "." on, or
// empty when no "." follows the last backslash or colon.
std::string_view extensionOf(std::string_view name);

} // namespace verolith::ui
