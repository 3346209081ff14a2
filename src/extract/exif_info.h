#pragma once
// The camera-data description of a JPEG file: the values of the known tags of its
// EXIF block, one captioned line each, in Windows-1251.

#include "extract/exif_tags.h"
#include "posix/read_only_file.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace verolith::extract {

// Shown values by row of the tag table; empty where the file has none.
using ExifValues = std::array<std::string, kExifTagCount>;

// The values of a file whose first APP1 segment holds a valid EXIF header; nothing for
// other files, and for a directory chain pointing past 65 535 (taken for damaged data).
// `decimalSeparator` is the user's, used in rationals of 1 and more.
[[nodiscard]] std::optional<ExifValues> loadExif(const std::filesystem::path& file, char decimalSeparator,
                                                 const posix::FileOpener& open = {});

// One line "caption: value" ended by CR LF per row that has a value, in table order.
std::string saveExifText(const ExifValues& values);

// loadExif then saveExifText: replaces `stream` and returns true when the file has
// EXIF (the text may then be empty); false with the stream untouched otherwise.
[[nodiscard]] bool readExifInfo(const std::filesystem::path& file, std::string& stream, char decimalSeparator,
                                const posix::FileOpener& open = {});

} // namespace verolith::extract
