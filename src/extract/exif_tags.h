#pragma once
// The 37 camera-data tags the EXIF description shows, in output order, with their
// Russian captions and the way each value is shown.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace verolith::extract {

constexpr std::size_t kExifTagCount = 37;

// The row of the tag table for a tag number.
[[nodiscard]] std::optional<std::size_t> exifTagRow(std::uint16_t tag);

// The row's caption in Windows-1251.
std::string exifCaption(std::size_t row);

// The value as shown for the row, from the value text read from the file (a decimal
// number, "numerator/denominator" or text bytes); empty when it shows nothing.
// `decimalSeparator` is the user's, used in rationals of 1 and more.
std::string formatExifValue(std::size_t row, std::string_view valueText, char decimalSeparator);

} // namespace verolith::extract
