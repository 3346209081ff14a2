#pragma once
// Thumbnails of JPEG, PNG and BMP pictures, stored by the scan as "<number>.jpg".

#include "posix/read_only_file.h"
#include "store/settings.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace verolith::extract {

// Decodes the picture by its extension, applies the width and height filters of the
// parameters, reduces it to the box `params.size` and leaves a JPEG file image at
// `params.quality` in the stream. False for other extensions, undecodable pictures and
// pictures the filters reject. (The file size filter is the caller's.)
[[nodiscard]] bool makeThumbnail(const std::filesystem::path& file, const store::ThumbnailParams& params,
                                 std::string& stream, const posix::FileOpener& open = {});

// The same for a picture in memory; `lowerExtension` as ".jpg".
[[nodiscard]] bool makeThumbnailFromBytes(std::string_view bytes, std::string_view lowerExtension,
                                          const store::ThumbnailParams& params, std::string& stream);

} // namespace verolith::extract
