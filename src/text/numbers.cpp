/*
 * Parses whole-text integers: leading spaces, a sign, a "$" or "0x" prefix, then digits, with an
 * overflow check before each step. The 32-bit form narrows the 64-bit result and refuses values
 * outside its range.
 */
#include "text/numbers.h"

#include <limits>

namespace verolith::text {

std::optional<std::int64_t> parseInt64(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, or a sign or prefix with no digits after it, does not parse.
    if (i >= s.size())
        return std::nullopt;
    // Accumulate as unsigned so that the most negative value still parses.
    std::uint64_t v = 0;
    const std::uint64_t limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    for (; i < s.size(); ++i) {
        int d;
        char c = s[i];
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        std::uint64_t base = hex ? 16 : 10;
        // Checks before multiplying. For 9223372036854775807, the last step has v =
        // 922337203685477580, which equals (limit - 7) / 10, so 7 passes while 8 fails. A negative
        // sign raises the limit by one, so 8 passes.
        if (v > (limit - static_cast<std::uint64_t>(d)) / base)
            return std::nullopt;
        v = v * base + static_cast<std::uint64_t>(d);
    }
    // 2^63 has no positive int64, so it maps straight to the minimum instead of being negated.
    if (negative)
        return v == (std::uint64_t(1) << 63) ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(v);
    return static_cast<std::int64_t>(v);
}

std::optional<std::int32_t> parseInt32(std::string_view s)
{
    auto v = parseInt64(s);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

} // namespace verolith::text
