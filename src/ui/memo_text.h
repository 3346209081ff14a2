#pragma once
// Memo text and the stored form of descriptions and notes: Windows-1251 lines, each
// ended by CR LF, so a memo saved and loaded again shows the same lines.

#include <QString>

#include <string>
#include <string_view>

namespace verolith::ui {

// The memo's lines as stored; an empty memo stores nothing.
std::string storedFromMemo(const QString& memo);
// Stored text as the memo shows it: the last line's CR LF ends a line, it adds none.
QString memoFromStored(std::string_view stored, bool dos = false);

} // namespace verolith::ui
