/*
 * Builds the texts of the file and disk lists: digit-grouped sizes in a chosen unit, short list
 * dates and the extensions of names.
 */
#include "ui/display_format.h"

#include "text/datetime.h"

namespace verolith::ui {

namespace {

QString groupDigits(std::uint64_t value)
{
    QString digits = QString::number(value);
    // A space goes in every three digits from the right: for 1234567 one goes in at 4, then at 1,
    // giving "1 234 567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits;
}

} // namespace

QString formatSize(SizeUnit unit, std::int64_t bytes)
{
    // Negative sizes only come from damaged listings; show them as nothing stored.
    const std::uint64_t size = bytes < 0 ? 0 : static_cast<std::uint64_t>(bytes);
    switch (unit) {
    case SizeUnit::Bytes: return groupDigits(size) + QStringLiteral(" б");
    // 5000 bytes give 4 + 1 = 5 Кб, 1 byte gives 0 and 1024 bytes give 2; for megabytes, 3000
    // bytes give 0 + 1 = 1 Мб.
    case SizeUnit::Kilobytes: return groupDigits(size / 1024 + (size >= 2 ? 1 : 0)) + QStringLiteral(" Кб");
    case SizeUnit::Megabytes: return groupDigits(size / 1048576 + (size >= 2048 ? 1 : 0)) + QStringLiteral(" Мб");
    }
    return {};
}

QString formatListDate(double dateTime)
{
    const auto p = text::decodeDateTime(dateTime);
    return QStringLiteral("%1.%2.%3 %4:%5")
        .arg(p.day, 2, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.year % 100, 2, 10, QLatin1Char('0'))
        .arg(p.hour, 2, 10, QLatin1Char('0'))
        .arg(p.minute, 2, 10, QLatin1Char('0'));
}

std::string_view extensionOf(std::string_view name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    const auto separator = name.find_last_of("\\:");
    // A dot before the last separator belongs to a folder: "a.b\c" has no extension, while
    // "d\f.txt" gives ".txt".
    if (separator != std::string_view::npos && separator > dot)
        return {};
    return name.substr(dot);
}

} // namespace verolith::ui
