#pragma once
// Integer parsing as the catalogue's readers expect it: the whole text must be a
// number (leading blanks allowed, an optional sign, decimal digits or "$" and hex
// digits); anything else, or a value out of range, does not parse.

#include <cstdint>
#include <optional>
#include <string_view>

namespace verolith::text {

std::optional<std::int32_t> parseInt32(std::string_view text);
std::optional<std::int64_t> parseInt64(std::string_view text);

} // namespace verolith::text
