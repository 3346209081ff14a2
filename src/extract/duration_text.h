#pragma once
// Parts of playing times as the descriptions show them.

#include <cstdint>
#include <string>

namespace verolith::extract {

// At least two digits: "07", "42", "123".
inline std::string twoDigits(std::int64_t value)
{
    std::string digits = std::to_string(value);
    return value >= 0 && value < 10 ? "0" + digits : digits;
}

} // namespace verolith::extract
