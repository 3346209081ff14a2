#include "extract/jpeg_error_trap.h"
#include "extract/raster_decoder.h"

#include <vector>

namespace verolith::extract {
namespace {

// Progressive files keep all coefficients of the full picture in memory, whatever the
// output scale; beyond this the decoder gives up instead of allocating.
constexpr long kMaxJpegMemory = 256L << 20;
// Each scan of a progressive file is a pass over the whole picture; a hostile file can
// declare thousands of tiny ones.
constexpr int kMaxScans = 500;
constexpr std::int64_t kMaxStatedPixels = 500'000'000;

class JpegDecoder final : public RasterDecoder {
public:
    explicit JpegDecoder(std::string_view bytes) : bytes_(bytes)
    {
        info_.err = trap_.install();
        jpeg_create_decompress(&info_);
        info_.mem->max_memory_to_use = kMaxJpegMemory;
        progress_.progress_monitor = [](j_common_ptr info) {
            auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
            if (decompress->input_scan_number > kMaxScans)
                info->err->error_exit(info);
        };
        info_.progress = &progress_;
    }
    ~JpegDecoder() override { jpeg_destroy_decompress(&info_); }

    bool readHeader()
    {
        if (setjmp(trap_.jump))
            return false;
        jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(bytes_.data()),
                     static_cast<unsigned long>(bytes_.size()));
        if (jpeg_read_header(&info_, TRUE) != JPEG_HEADER_OK)
            return false;
        return std::int64_t{info_.image_width} * info_.image_height <= kMaxStatedPixels;
    }

    PixelSize size() const override
    {
        return {static_cast<int>(info_.image_width), static_cast<int>(info_.image_height)};
    }

    std::optional<Bitmap24> decode(PixelSize atLeast) override
    {
        if (setjmp(trap_.jump)) {
            jpeg_abort_decompress(&info_);
            return std::nullopt;
        }
        chooseScale(atLeast);
        const bool cmyk = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
        info_.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
        if (!decodableSize(info_.output_width, info_.output_height))
            return std::nullopt;
        jpeg_start_decompress(&info_);
        output_.resize({static_cast<int>(info_.output_width), static_cast<int>(info_.output_height)});
        cmykRow_.resize(cmyk ? std::size_t{info_.output_width} * 4 : 0);
        while (info_.output_scanline < info_.output_height) {
            std::uint8_t* target = output_.row(static_cast<int>(info_.output_scanline));
            JSAMPROW row = cmyk ? cmykRow_.data() : target;
            jpeg_read_scanlines(&info_, &row, 1);
            if (cmyk)
                cmykToBgr(cmykRow_.data(), target, output_.width);
        }
        // The rest of the file (trailing markers, garbage) is of no interest.
        jpeg_abort_decompress(&info_);
        return std::move(output_);
    }

private:
    // The smallest of the scales 1/8 to 8/8 that still gives at least the wanted size.
    void chooseScale(PixelSize atLeast)
    {
        info_.scale_denom = 8;
        for (unsigned num = 1; num <= 8; ++num) {
            info_.scale_num = num;
            jpeg_calc_output_dimensions(&info_);
            if (static_cast<int>(info_.output_width) >= atLeast.width
                && static_cast<int>(info_.output_height) >= atLeast.height)
                return;
        }
    }

    // Adobe writes CMYK inverted (0 full ink), others plain.
    void cmykToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, int width) const
    {
        const bool inverted = info_.saw_Adobe_marker;
        for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
            const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
            for (int c = 0; c < 3; ++c) {
                const unsigned ink = inverted ? cmyk[c] : 255u - cmyk[c];
                bgr[2 - c] = static_cast<std::uint8_t>(ink * k / 255);
            }
        }
    }

    std::string_view bytes_;
    JpegErrorTrap trap_;
    jpeg_decompress_struct info_{};
    jpeg_progress_mgr progress_{};
    Bitmap24 output_;
    std::vector<std::uint8_t> cmykRow_;
};

} // namespace

std::unique_ptr<RasterDecoder> openJpegDecoder(std::string_view bytes)
{
    auto decoder = std::make_unique<JpegDecoder>(bytes);
    if (!decoder->readHeader())
        return nullptr;
    return decoder;
}

} // namespace verolith::extract
