#include "extract/raster_decoder.h"

#include <png.h>

#include <cstdint>

namespace verolith::extract {
namespace {

// libpng's simplified reader: it turns every colour type and depth into 8-bit BGR and
// lays transparent parts over white, the background of the views that show thumbnails.
class PngDecoder final : public RasterDecoder {
public:
    explicit PngDecoder(std::string_view bytes) : bytes_(bytes) { image_.version = PNG_IMAGE_VERSION; }
    ~PngDecoder() override { png_image_free(&image_); }

    bool readHeader() { return png_image_begin_read_from_memory(&image_, bytes_.data(), bytes_.size()) != 0; }

    PixelSize size() const override { return {static_cast<int>(image_.width), static_cast<int>(image_.height)}; }

    std::optional<Bitmap24> decode(PixelSize) override
    {
        if (image_.width > INT32_MAX || image_.height > INT32_MAX || !decodableSize(image_.width, image_.height))
            return std::nullopt;
        Bitmap24 bitmap;
        bitmap.resize(size());
        image_.format = PNG_FORMAT_BGR;
        const png_color white{255, 255, 255};
        if (png_image_finish_read(&image_, &white, bitmap.pixels.data(), 0, nullptr) == 0)
            return std::nullopt;
        return bitmap;
    }

private:
    std::string_view bytes_;
    png_image image_{};
};

} // namespace

std::unique_ptr<RasterDecoder> openPngDecoder(std::string_view bytes)
{
    auto decoder = std::make_unique<PngDecoder>(bytes);
    if (!decoder->readHeader())
        return nullptr;
    return decoder;
}

} // namespace verolith::extract
