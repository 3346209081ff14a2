#pragma once
// Date-times written with a user's format pattern, as the report's date column does:
// d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after an hour), yy yyyy,
// h hh, n nn, s ss, z zzz, t tt, c, "/" (date separator "."), ":" and quoted literals
// ('...' or "..."). Letters are case-insensitive; any other character is copied.
// Month and day names are Russian, in Windows-1251.

#include <string>
#include <string_view>

namespace verolith::search {

// The format is Windows-1251 text; the value counts days since 30.12.1899.
std::string formatDateTimeAs(std::string_view format, double value);

} // namespace verolith::search
