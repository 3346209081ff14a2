/*
 * Formats a date-time value whose whole part is a day number, following a pattern of letter runs.
 * formatDateTimeAs decodes the value once into parts. append then walks the pattern, copying
 * quoted text and punctuation and turning each run of one letter into a field. Runs that stand for
 * the short date or a time are expanded by calling append again on a fixed pattern.
 */
#include "search/date_format.h"

#include "text/datetime.h"

#include <array>
#include <cmath>

namespace verolith::search {

namespace {

// Windows-1251.
constexpr std::array<const char*, 12> kShortMonths = {"\xFF\xED\xE2", "\xF4\xE5\xE2", "\xEC\xE0\xF0", "\xE0\xEF\xF0",
                                                      "\xEC\xE0\xE9", "\xE8\xFE\xED", "\xE8\xFE\xEB", "\xE0\xE2\xE3",
                                                      "\xF1\xE5\xED", "\xEE\xEA\xF2", "\xED\xEE\xFF", "\xE4\xE5\xEA"};
constexpr std::array<const char*, 12> kLongMonths = {"\xDF\xED\xE2\xE0\xF0\xFC",
                                                     "\xD4\xE5\xE2\xF0\xE0\xEB\xFC",
                                                     "\xCC\xE0\xF0\xF2",
                                                     "\xC0\xEF\xF0\xE5\xEB\xFC",
                                                     "\xCC\xE0\xE9",
                                                     "\xC8\xFE\xED\xFC",
                                                     "\xC8\xFE\xEB\xFC",
                                                     "\xC0\xE2\xE3\xF3\xF1\xF2",
                                                     "\xD1\xE5\xED\xF2\xFF\xE1\xF0\xFC",
                                                     "\xCE\xEA\xF2\xFF\xE1\xF0\xFC",
                                                     "\xCD\xEE\xFF\xE1\xF0\xFC",
                                                     "\xC4\xE5\xEA\xE0\xE1\xF0\xFC"};
// Sunday first.
constexpr std::array<const char*, 7> kShortDays = {"\xC2\xF1", "\xCF\xED", "\xC2\xF2", "\xD1\xF0",
                                                   "\xD7\xF2", "\xCF\xF2", "\xD1\xE1"};
constexpr std::array<const char*, 7> kLongDays = {"\xE2\xEE\xF1\xEA\xF0\xE5\xF1\xE5\xED\xFC\xE5",
                                                  "\xEF\xEE\xED\xE5\xE4\xE5\xEB\xFC\xED\xE8\xEA",
                                                  "\xE2\xF2\xEE\xF0\xED\xE8\xEA",
                                                  "\xF1\xF0\xE5\xE4\xE0",
                                                  "\xF7\xE5\xF2\xE2\xE5\xF0\xE3",
                                                  "\xEF\xFF\xF2\xED\xE8\xF6\xE0",
                                                  "\xF1\xF3\xE1\xE1\xEE\xF2\xE0"};

constexpr std::string_view kShortDate = "dd.mm.yyyy";
constexpr std::string_view kShortTime = "h:nn";
constexpr std::string_view kLongTime = "h:nn:ss";

// Pads with leading zeros up to the width but never cuts: 7 at width 2 gives 07, and 2024 at width
// 2 stays 2024.
void appendNumber(std::string& out, int value, int digits)
{
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < digits)
        out.append(static_cast<size_t>(digits) - s.size(), '0');
    out += s;
}

// Only ASCII a-z is raised, so runs match in either case and all other bytes pass unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

void append(std::string& out, std::string_view format, double value, const text::DateTimeParts& t);

void appendWeekday(std::string& out, double value, bool longName)
{
    // Day 0 (30.12.1899) was a Saturday.
    auto day = static_cast<long long>(std::floor(value));
    // The double modulo keeps days before day 0 in range: day 0 gives 6, the last entry of the
    // Sunday-first tables, and day -1 gives 5.
    int weekday = static_cast<int>(((day + 6) % 7 + 7) % 7);
    out += longName ? kLongDays[static_cast<size_t>(weekday)] : kShortDays[static_cast<size_t>(weekday)];
}

void append(std::string& out, std::string_view format, double value, const text::DateTimeParts& t)
{
    char lastLetter = 0;
    size_t k = 0;
    while (k < format.size()) {
        char c = format[k];
        // Quoted text is copied without its quotes, and an unclosed quote takes the rest of the
        // pattern.
        if (c == '\'' || c == '"') {
            size_t close = format.find(c, k + 1);
            size_t end = close == std::string_view::npos ? format.size() : close;
            out.append(format.substr(k + 1, end - k - 1));
            k = close == std::string_view::npos ? end : end + 1;
            continue;
        }
        char token = upper(c);
        if (token < 'A' || token > 'Z') {
            // A slash becomes a dot. Non-letters leave lastLetter alone, so in h:mm the mm still
            // reads as minutes.
            out += c == '/' ? '.' : c;
            ++k;
            continue;
        }
        // Each call starts lastLetter at 0, so the mm inside kShortDate is always the month.
        if (token == 'M' && lastLetter == 'H')
            token = 'N';
        lastLetter = token;
        size_t count = 1;
        // The run counts the following letters that equal c in either case, so mM is one run of
        // two.
        while (k + count < format.size() && upper(format[k + count]) == upper(c))
            ++count;
        k += count;
        switch (token) {
        case 'D':
            // d or dd gives the day, ddd the short weekday, dddd the long one, and five or more
            // the whole short date.
            if (count <= 2)
                appendNumber(out, t.day, static_cast<int>(count));
            else if (count <= 4)
                appendWeekday(out, value, count == 4);
            else
                append(out, kShortDate, value, t);
            break;
        case 'M':
            if (count <= 2)
                appendNumber(out, t.month, static_cast<int>(count));
            else
                out += (count == 3 ? kShortMonths : kLongMonths)[static_cast<size_t>(t.month - 1)];
            break;
        case 'Y':
            if (count <= 2)
                appendNumber(out, t.year % 100, 2);
            else
                appendNumber(out, t.year, 4);
            break;
        case 'H': appendNumber(out, t.hour, count >= 2 ? 2 : 1); break;
        case 'N': appendNumber(out, t.minute, count >= 2 ? 2 : 1); break;
        case 'S': appendNumber(out, t.second, count >= 2 ? 2 : 1); break;
        case 'Z': appendNumber(out, t.millisecond, count >= 3 ? 3 : 1); break;
        // t gives h:nn, and tt or longer gives h:nn:ss.
        case 'T': append(out, count == 1 ? kShortTime : kLongTime, value, t); break;
        case 'C':
            append(out, kShortDate, value, t);
            // The time follows only when it is not midnight to the second; milliseconds are not
            // checked.
            if (t.hour != 0 || t.minute != 0 || t.second != 0) {
                out += ' ';
                append(out, kLongTime, value, t);
            }
            break;
        // Any other letter is copied as written, its run length included.
        default: out.append(count, c); break;
        }
    }
}

} // namespace

std::string formatDateTimeAs(std::string_view format, double value)
{
    std::string out;
    append(out, format, value, text::decodeDateTime(value));
    return out;
}

} // namespace verolith::search
