/*
 * Converts stored member paths into catalogue text one component at a time, decoding OEM names
 * from CP866 first. It also turns stored DOS and Unix times into the catalogue's date values,
 * falling back to the current moment.
 */
#include "archive/member_name.h"

#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "text/datetime.h"

#include <QByteArray>
#include <QString>

namespace verolith::archive {
namespace {

std::string componentToCatalogue(std::string_view component, NameCharset charset)
{
    if (charset == NameCharset::Utf8)
        return text::toCatalogueName(component);
    QByteArray utf8 = text::fromCp866(component).toUtf8();
    return text::toCatalogueName(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

} // namespace

std::string memberPathToCatalogue(std::string_view raw, NameCharset charset, bool backslashIsSeparator,
                                  char outSeparator)
{
    std::string out;
    size_t start = 0;
    // The loop runs to raw.size() inclusive, so the last component is converted too, whether it
    // follows the final separator or is the whole name; "a/b/" yields a trailing empty component.
    for (size_t i = 0; i <= raw.size(); ++i) {
        bool end = i == raw.size();
        if (!end && raw[i] != '/' && !(backslashIsSeparator && raw[i] == '\\'))
            continue;
        out += componentToCatalogue(raw.substr(start, i - start), charset);
        if (!end)
            out += outSeparator ? outSeparator : raw[i];
        start = i + 1;
    }
    return out;
}

double dosTimeOrNow(std::uint32_t packed) { return text::fromDosDateTime(packed).value_or(text::currentDateTime()); }

double unixTimeOrNow(std::int64_t seconds)
{
    // Beyond year 9999 the date cannot be shown; such values are damage.
    constexpr std::int64_t kLimit = 253402300799;
    // Both bounds are checked, so a far-negative time also falls back to now.
    if (seconds < -kLimit || seconds > kLimit)
        return text::currentDateTime();
    return text::fromUnixTime(static_cast<std::time_t>(seconds));
}

} // namespace verolith::archive
