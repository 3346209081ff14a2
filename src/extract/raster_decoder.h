#pragma once
// Decoders of the pictures that get thumbnails. A decoder reads the header first, so
// the caller can apply its size filters before paying for the pixels.

#include "extract/bitmap24.h"

#include <memory>
#include <optional>
#include <string_view>

namespace verolith::extract {

class RasterDecoder {
public:
    virtual ~RasterDecoder() = default;
    // The picture's size as its header gives it.
    virtual PixelSize size() const = 0;
    // The pixels, at least `atLeast` in both sides: a JPEG is scaled down in the DCT
    // domain as far as that allows, the other formats come at full size. Nothing on
    // a decoding error or when the result would exceed kMaxDecodedPixels.
    [[nodiscard]] virtual std::optional<Bitmap24> decode(PixelSize atLeast) = 0;
};

// Each gives nothing when the header cannot be read. The bytes must outlive the decoder.
std::unique_ptr<RasterDecoder> openJpegDecoder(std::string_view bytes);
std::unique_ptr<RasterDecoder> openPngDecoder(std::string_view bytes);
std::unique_ptr<RasterDecoder> openBmpDecoder(std::string_view bytes);

} // namespace verolith::extract
