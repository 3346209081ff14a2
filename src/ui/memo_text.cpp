/*
 * Converts memo text to its stored form, Windows-1251 lines each ended by CR LF, and back through
 * the description display.
 */
#include "ui/memo_text.h"

#include "text/codepage.h"
#include "ui/description_panel.h"

namespace verolith::ui {

std::string storedFromMemo(const QString& memo)
{
    if (memo.isEmpty())
        return {};
    std::string out;
    for (const QString& line : memo.split(QLatin1Char('\n')))
        out += text::toCp1251(line) + "\r\n";
    return out;
}

QString memoFromStored(std::string_view stored, bool dos)
{
    QString shown = descriptionDisplayText(stored, dos);
    // Only one trailing newline is chopped, so any empty lines before it stay.
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    return shown;
}

} // namespace verolith::ui
