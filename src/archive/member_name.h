#pragma once
// Member names and times as the readers store them.

#include <cstdint>
#include <string>
#include <string_view>

namespace verolith::archive {

enum class NameCharset { Oem, Utf8 };

// A member path as stored in the archive -> catalogue text. Each component goes
// through the catalogue name escape, so that "*", "|", "[" or characters outside
// Windows-1251 cannot break the listing; the separators ("\" and "/", or only "/"
// when backslashIsSeparator is false) are kept, written as outSeparator when given.
std::string memberPathToCatalogue(std::string_view raw, NameCharset charset, bool backslashIsSeparator = true,
                                  char outSeparator = '\0');

[[nodiscard]] inline bool isMemberSeparator(char c) { return c == '\\' || c == '/'; }

// An MS-DOS date (high word) and time (low word); the current moment when invalid.
double dosTimeOrNow(std::uint32_t packed);
// Seconds since the Unix epoch; the current moment when out of range.
double unixTimeOrNow(std::int64_t seconds);

} // namespace verolith::archive
