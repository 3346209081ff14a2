/*
 * Converts between calendar parts and a floating day count whose zero is 30.12.1899, where the
 * whole part counts days and the fraction is the time of day. It also formats and parses the
 * "dd.mm.yyyy h:mm:ss" text. encodeDateTime validates the parts and builds the value through
 * daysFromCivil, and decodeDateTime takes a value apart through civilFromDays. The Unix,
 * current-time and DOS readers fill the parts and go through encodeDateTime. parseDateTime tries
 * the fixed stored layout first and falls back to a general reader.
 */
#include "text/datetime.h"

#include <cmath>
#include <cstdio>

namespace verolith::text {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// 30.12.1899 counted in days from 1970-01-01.
constexpr std::int64_t kEpochOffset = -25'569;

// This is the Gregorian rule: 1900 is not a leap year, 2000 is.
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12 because it indexes kDays; encodeDateTime checks the month before it calls
    // this.
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 (Howard Hinnant's civil calendar algorithms).
std::int64_t daysFromCivil(int y, int m, int d)
{
    // Years are counted from March, so January and February belong to the previous year and the
    // leap day ends the year. Tracing 1970-01-01 gives yy 1969, era 4, doe 135080, and the result
    // is 0.
    std::int64_t yy = m <= 2 ? y - 1 : y;
    // This rounds the division down for negative years, so every era spans exactly 400 years.
    std::int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
    auto yoe = static_cast<unsigned>(yy - era * 400);
    unsigned doy = (153 * static_cast<unsigned>(m > 2 ? m - 3 : m + 9) + 2) / 5 + static_cast<unsigned>(d) - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t days, int& y, int& m, int& d)
{
    // The shift moves day 0 to the March-based year 0, as in daysFromCivil.
    std::int64_t z = days + 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    auto doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t yr = static_cast<std::int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp is the month counted from March (0) to February (11), and is mapped back to 1 to 12
    // below.
    unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yr + (m <= 2 ? 1 : 0));
}

// A run of at most maxDigits decimal digits at text[pos].
std::optional<int> readNumber(std::string_view text, size_t& pos, size_t maxDigits)
{
    size_t start = pos;
    int v = 0;
    // The loop stops after maxDigits digits. The check below then rejects a run that goes on, so
    // "123" read with a limit of 2 fails instead of splitting into 12 and 3. An empty run also
    // fails.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < maxDigits) {
        v = v * 10 + (text[pos] - '0');
        ++pos;
    }
    if (pos == start || (pos < text.size() && text[pos] >= '0' && text[pos] <= '9'))
        return std::nullopt;
    return v;
}

bool skipChar(std::string_view text, size_t& pos, char c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

void skipBlanks(std::string_view text, size_t& pos)
{
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
}

} // namespace

std::optional<double> encodeDateTime(const DateTimeParts& p)
{
    // Short-circuit order means daysInMonth is reached only with a month of 1 to 12.
    if (p.year < 1 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 || p.day > daysInMonth(p.year, p.month)
        || p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59
        || p.millisecond < 0 || p.millisecond > 999)
        return std::nullopt;
    double days = static_cast<double>(daysFromCivil(p.year, p.month, p.day) - kEpochOffset);
    double time =
        ((p.hour * 3600.0 + p.minute * 60.0 + p.second) * 1000.0 + p.millisecond) / static_cast<double>(kMsPerDay);
    // Before 30.12.1899 the day part is negative and the time still counts forward:
    // -1.25 is 29.12.1899 06:00.
    return days >= 0 ? days + time : days - time;
}

DateTimeParts decodeDateTime(double value)
{
    DateTimeParts p;
    // A value that is not finite, or that lies more than 3,000,000 days (about 8,200 years) from
    // day zero, returns the parts as DateTimeParts initialises them.
    if (!std::isfinite(value) || std::fabs(value) > 3'000'000.0)
        return p;
    double whole = std::trunc(value);
    auto days = static_cast<std::int64_t>(whole);
    // The fraction is taken as an absolute value because negative values count time forward. For
    // -1.25, whole is -1 and ms is 21,600,000, which gives 06:00 on the day before day zero.
    auto ms = static_cast<std::int64_t>(std::llround(std::fabs(value - whole) * kMsPerDay));
    // Rounding can turn a fraction such as 0.99999999999 into a full day; the carry moves the day
    // in the value's direction.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += value >= 0 ? 1 : -1;
    }
    civilFromDays(days + kEpochOffset, p.year, p.month, p.day);
    p.hour = static_cast<int>(ms / 3'600'000);
    p.minute = static_cast<int>(ms / 60'000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.millisecond = static_cast<int>(ms % 1000);
    return p;
}

double fromUnixTime(std::time_t seconds)
{
    std::tm tm{};
    // If the conversion fails, the result is 0.0, which is day zero at midnight.
    if (!localtime_r(&seconds, &tm))
        return 0.0;
    // A leap second of 60 is clamped to 59 because encodeDateTime rejects anything above 59.
    DateTimeParts p{
        tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, 0};
    return encodeDateTime(p).value_or(0.0);
}

double currentDateTime()
{
    std::timespec ts{};
    std::timespec_get(&ts, TIME_UTC);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    DateTimeParts p{tm.tm_year + 1900,
                    tm.tm_mon + 1,
                    tm.tm_mday,
                    tm.tm_hour,
                    tm.tm_min,
                    tm.tm_sec > 59 ? 59 : tm.tm_sec,
                    static_cast<int>(ts.tv_nsec / 1'000'000)};
    return encodeDateTime(p).value_or(0.0);
}

std::optional<double> fromDosDateTime(std::uint32_t packed)
{
    // In the DOS layout the date sits in the high 16 bits: year minus 1980 in bits 9 to 15, month
    // in bits 5 to 8, day in bits 0 to 4. The time holds hours, minutes and seconds halved. A
    // packed value of 0 gives month 0, and encodeDateTime returns nothing for it.
    std::uint32_t date = packed >> 16, time = packed & 0xFFFF;
    DateTimeParts p{static_cast<int>((date >> 9) + 1980),
                    static_cast<int>((date >> 5) & 0xF),
                    static_cast<int>(date & 0x1F),
                    static_cast<int>(time >> 11),
                    static_cast<int>((time >> 5) & 0x3F),
                    static_cast<int>((time & 0x1F) * 2),
                    0};
    return encodeDateTime(p);
}

namespace {

// Writes the value with at least `width` digits; the value is not negative.
char* putDigits(char* at, int value, int width)
{
    // Twelve places hold every digit of an int.
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    // The width is a minimum: 7 with width 2 writes "07", and 1234 with width 2 writes all four
    // digits.
    for (int k = n; k < width; ++k)
        *at++ = '0';
    while (n > 0)
        *at++ = digits[--n];
    return at;
}

char* putDate(char* at, const DateTimeParts& p)
{
    // putDigits needs a non-negative value, so a negative year goes to snprintf. The 40-byte limit
    // fits within both callers' buffers.
    if (p.year < 0) // before the year 0: rare enough for the general formatter
        return at + std::snprintf(at, 40, "%02d.%02d.%04d", p.day, p.month, p.year);
    at = putDigits(at, p.day, 2);
    *at++ = '.';
    at = putDigits(at, p.month, 2);
    *at++ = '.';
    return putDigits(at, p.year, 4);
}

} // namespace

std::string formatDate(double value)
{
    char text[48];
    return std::string(text, putDate(text, decodeDateTime(value)));
}

void appendDateTime(std::string& out, double value)
{
    DateTimeParts p = decodeDateTime(value);
    char text[64];
    char* at = putDate(text, p);
    // The time is left out when it is exactly midnight to the second, and milliseconds are never
    // printed. The hour is unpadded, giving the "h:mm:ss" that readStoredForm accepts as length
    // 18.
    if (p.hour != 0 || p.minute != 0 || p.second != 0) {
        *at++ = ' ';
        at = putDigits(at, p.hour, 1);
        *at++ = ':';
        at = putDigits(at, p.minute, 2);
        *at++ = ':';
        at = putDigits(at, p.second, 2);
    }
    out.append(text, at);
}

std::string formatDateTime(double value)
{
    std::string out;
    appendDateTime(out, value);
    return out;
}

namespace {

int digitAt(std::string_view text, size_t pos)
{
    return pos < text.size() && text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1;
}

int twoDigitsAt(std::string_view text, size_t pos)
{
    int high = digitAt(text, pos), low = digitAt(text, pos + 1);
    return high < 0 || low < 0 ? -1 : high * 10 + low;
}

// "dd.mm.yyyy", "dd.mm.yyyy h:mm:ss" or "dd.mm.yyyy hh:mm:ss": the form every listing
// line holds, read without the general parser. Nothing for any other text.
std::optional<DateTimeParts> readStoredForm(std::string_view text)
{
    // The layout is fixed: day at 0, dots at 2 and 5, and the year as two digit pairs at 6 and 8.
    if (text.size() < 10 || text[2] != '.' || text[5] != '.')
        return std::nullopt;
    DateTimeParts p;
    int highYear = twoDigitsAt(text, 6), lowYear = twoDigitsAt(text, 8);
    p.day = twoDigitsAt(text, 0);
    p.month = twoDigitsAt(text, 3);
    if (p.day < 0 || p.month < 0 || highYear < 0 || lowYear < 0)
        return std::nullopt;
    p.year = highYear * 100 + lowYear;
    if (text.size() == 10)
        return p;
    // The date, a blank and ":mm:ss" take 17 bytes, so 18 means a one-digit hour and 19 a
    // two-digit one. Every other length fails here.
    const size_t hourDigits = text.size() == 18 ? 1 : 2;
    if (text[10] != ' ' || text.size() != 17 + hourDigits)
        return std::nullopt;
    // Fields are not range-checked here; encodeDateTime rejects a month of 13 or a minute of 60.
    p.hour = hourDigits == 1 ? digitAt(text, 11) : twoDigitsAt(text, 11);
    const size_t m = 11 + hourDigits;
    if (p.hour < 0 || text[m] != ':' || text[m + 3] != ':')
        return std::nullopt;
    p.minute = twoDigitsAt(text, m + 1);
    p.second = twoDigitsAt(text, m + 4);
    if (p.minute < 0 || p.second < 0)
        return std::nullopt;
    return p;
}

} // namespace

std::optional<double> parseDateTime(std::string_view text)
{
    // Once the stored layout matches, its encodeDateTime result is final. A day past the month's
    // end returns nothing and never reaches the general reader.
    if (auto stored = readStoredForm(text))
        return encodeDateTime(*stored);
    size_t pos = 0;
    // The general reader accepts blanks around the text, a day and month of one or two digits, a
    // year of one to four digits, and an optional time.
    skipBlanks(text, pos);
    DateTimeParts p;
    auto day = readNumber(text, pos, 2);
    if (!day || !skipChar(text, pos, '.'))
        return std::nullopt;
    auto month = readNumber(text, pos, 2);
    if (!month || !skipChar(text, pos, '.'))
        return std::nullopt;
    size_t yearStart = pos;
    auto year = readNumber(text, pos, 4);
    if (!year)
        return std::nullopt;
    // A year of one or two digits gets the current century from the local clock, read on each
    // call, so "5" becomes the century plus 5.
    if (pos - yearStart <= 2) {
        // A two-digit year lies in the current century.
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        *year += (tm.tm_year + 1900) / 100 * 100;
    }
    p.day = *day;
    p.month = *month;
    p.year = *year;
    skipBlanks(text, pos);
    // Without a time part, the time fields keep the values DateTimeParts starts with.
    if (pos < text.size()) {
        auto hour = readNumber(text, pos, 2);
        if (!hour || !skipChar(text, pos, ':'))
            return std::nullopt;
        auto minute = readNumber(text, pos, 2);
        // Hour and minute must appear together; seconds are optional.
        if (!minute)
            return std::nullopt;
        p.hour = *hour;
        p.minute = *minute;
        if (skipChar(text, pos, ':')) {
            auto second = readNumber(text, pos, 2);
            if (!second)
                return std::nullopt;
            p.second = *second;
            // Milliseconds can follow only seconds, and they are read as a plain number, so ".5"
            // is 5 ms, not 500.
            if (skipChar(text, pos, '.')) {
                auto ms = readNumber(text, pos, 3);
                if (!ms)
                    return std::nullopt;
                p.millisecond = *ms;
            }
        }
        skipBlanks(text, pos);
        // Any text left after the time makes the whole parse fail.
        if (pos != text.size())
            return std::nullopt;
    }
    return encodeDateTime(p);
}

// Any text that does not parse, empty text included, silently yields the current local time.
double parseDateTimeOrNow(std::string_view text)
{
    if (auto v = parseDateTime(text))
        return *v;
    return currentDateTime();
}

} // namespace verolith::text
