/*
 * Turns a byte count into the report's size text. The count is scaled to the chosen unit and
 * rounded up by one from a small threshold on, then its digits are grouped by three with blanks
 * and the unit suffix is added.
 */
#include "search/format_size.h"

namespace verolith::search {

namespace {

std::string groupDigits(std::int64_t value)
{
    bool negative = value < 0;
    // Unsigned, so that the smallest 64-bit value has a magnitude too.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t k = 0; k < digits.size(); ++k) {
        // A blank goes before each digit whose remaining digit count is a multiple of three:
        // "1234567" gets blanks before '2' and '5', giving "1 234 567".
        if (k > 0 && (digits.size() - k) % 3 == 0)
            out += ' ';
        out += digits[k];
    }
    return negative ? '-' + out : out;
}

} // namespace

std::string formatSize(std::int64_t size, std::int32_t unit)
{
    switch (unit) {
    // 1500 bytes: 1500 / 1024 = 1, plus 1 = 2. Sizes 0 and 1 stay 0.
    case kKilobytes: return groupDigits(size / 1024 + (size >= 2 ? 1 : 0)) + " \xCA\xE1";       // " Кб"
    case kMegabytes: return groupDigits(size / 1048576 + (size >= 2048 ? 1 : 0)) + " \xCC\xE1"; // " Мб"
    default: return groupDigits(size) + " \xE1";                                                // " б"
    }
}

} // namespace verolith::search
