#pragma once
// The picture description: width, height and colour depth taken from the header of a
// GIF, JPEG, PNG, BMP, PCX or little-endian TIFF file, without decoding the picture.

#include "posix/read_only_file.h"
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace verolith::extract {

enum class PictureKind : std::uint8_t { None, Gif, Jpeg, Png, Bmp, Pcx, Tiff };

struct PictureSize {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    std::int64_t BitsPerPixel = 0;
};

// The kind a lower-cased extension (with its dot) names: a substring test against
// ".gif.jpg.jpeg.png.bmp.pcx.tiff.tff", so ".tif" and ".jpe" count too.
PictureKind pictureKindOfExtension(std::string_view lowerExtension);

// The header sample is the first bytes of the file (at most kPictureSampleBytes).
constexpr std::size_t kPictureSampleBytes = 100000;
[[nodiscard]] std::optional<PictureSize> readPictureHeader(PictureKind kind, std::string_view sample);

// Replaces `stream` with "Размер изображения: WxH" CR LF "Глубина цвета: B BPP"
// (Windows-1251, no line end after the last line) and returns true when the file's
// extension names a known kind and its header was understood; false (stream
// untouched) otherwise, without opening files of other extensions.
[[nodiscard]] bool readPictInfo(const std::filesystem::path& file, std::string& stream,
                                const posix::FileOpener& open = {});

} // namespace verolith::extract
