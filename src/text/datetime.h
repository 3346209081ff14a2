#pragma once
// Date-times of the catalogue: days since 30.12.1899 as a double (the fraction is the
// time of day), written "dd.mm.yyyy", then " H:mm:ss" unless the time is exactly
// midnight. Text that does not read as a date-time becomes the current moment.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace verolith::text {

struct DateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Nothing when a part is out of range.
std::optional<double> encodeDateTime(const DateTimeParts& parts);
DateTimeParts decodeDateTime(double value);

double currentDateTime();
// Seconds since the Unix epoch, as local time.
double fromUnixTime(std::time_t seconds);
// An MS-DOS packed date (high word) and time (low word); nothing when invalid.
std::optional<double> fromDosDateTime(std::uint32_t packed);

std::string formatDateTime(double value);
// The same appended, for writers of many lines.
void appendDateTime(std::string& out, double value);
// "dd.mm.yyyy" alone.
std::string formatDate(double value);
std::optional<double> parseDateTime(std::string_view text);
double parseDateTimeOrNow(std::string_view text);

} // namespace verolith::text
