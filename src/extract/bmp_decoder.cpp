/*
 * Decodes a Windows bitmap held in memory into a Bitmap24. openBmpDecoder first runs readHeader,
 * which reads the signature, pixel offset and one of the two header layouts. It then calls
 * readColours, which accepts the compression and bit depth and prepares the colour masks or the
 * palette. decode checks the picture size and that all rows lie in the buffer, then converts each
 * pixel to blue, green, red through pixel. Rows are flipped unless the header marks them as stored
 * top first.
 */
#include "extract/raster_decoder.h"
#include "text/byte_fields.h"

#include <array>
#include <bit>

namespace verolith::extract {

// A field past the end of what was read gives nothing.
using namespace text::short_as_failure;

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::size_t kFileHeaderSize = 14;

// One colour channel of a 16- or 32-bit pixel, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;

    Channel() = default;
    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (mask != 0) {
            shift = std::countr_zero(mask);
            maximum = mask >> shift;
        }
    }
    std::uint8_t operator()(std::uint32_t pixel) const
    {
        // An empty mask gives a zero channel instead of a division by zero.
        if (maximum == 0)
            return 0;
        return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / maximum);
    }
};

// Windows bitmaps: the core and info headers (and their later extensions), 1, 4, 8,
// 16, 24 and 32 bits per pixel, uncompressed or with colour masks. Run-length
// compressed files are not read.
class BmpDecoder final : public RasterDecoder {
public:
    explicit BmpDecoder(std::string_view bytes) : bytes_(bytes) {}

    // Needs the BM signature, the pixel offset at 10 and the header size at 14. The header size
    // picks the layout. A size of 12 is the core header, with 16-bit width, height and bit count.
    // A size of 40 or more is an info header, with 32-bit width and height, a compression field
    // and a used-colour count. Any other size is refused.
    bool readHeader()
    {
        if (bytes_.substr(0, 2) != "BM")
            return false;
        auto pixelsAt = le32At(bytes_, 10);
        auto headerSize = le32At(bytes_, 14);
        if (!pixelsAt || !headerSize)
            return false;
        pixelsAt_ = *pixelsAt;
        std::uint32_t colourCount = 0;
        std::size_t paletteEntry = 4;
        std::int64_t height = 0;
        if (*headerSize == kCoreHeaderSize) {
            auto w = le16At(bytes_, 18), h = le16At(bytes_, 20), bits = le16At(bytes_, 24);
            if (!w || !h || !bits)
                return false;
            width_ = *w;
            height = *h;
            bits_ = *bits;
            paletteEntry = 3;
        } else if (*headerSize >= kInfoHeaderSize) {
            auto w = le32At(bytes_, 18), h = le32At(bytes_, 22);
            auto bits = le16At(bytes_, 28);
            auto compression = le32At(bytes_, 30), used = le32At(bytes_, 46);
            if (!w || !h || !bits || !compression || !used)
                return false;
            // The info header's width and height are signed. A negative height marks rows stored
            // top first.
            width_ = static_cast<std::int32_t>(*w);
            height = static_cast<std::int32_t>(*h);
            bits_ = *bits;
            compression_ = *compression;
            colourCount = *used;
        } else {
            return false;
        }
        topDown_ = height < 0;
        height_ = topDown_ ? -height : height;
        // Negating INT32_MIN gives 2147483648, which the last test refuses. That lets size() cast
        // both values to int.
        if (width_ <= 0 || height_ <= 0 || width_ > INT32_MAX || height_ > INT32_MAX)
            return false;
        return readColours(*headerSize, colourCount, paletteEntry);
    }

    PixelSize size() const override { return {static_cast<int>(width_), static_cast<int>(height_)}; }

    std::optional<Bitmap24> decode(PixelSize) override
    {
        // The pixel count is checked before anything is allocated. After that, every row of the
        // stride must lie inside the buffer, so the loop reads no byte past it.
        if (!decodableSize(width_, height_))
            return std::nullopt;
        // Rows are padded to whole 32-bit words. For example, width 3 at 24 bits gives (72 + 31) /
        // 32 × 4 = 12 bytes.
        const std::uint64_t stride = (static_cast<std::uint64_t>(width_) * bits_ + 31) / 32 * 4;
        if (!fitsIn(bytes_, pixelsAt_, stride * static_cast<std::uint64_t>(height_)))
            return std::nullopt;
        Bitmap24 bitmap;
        bitmap.resize(size());
        for (std::int64_t y = 0; y < height_; ++y) {
            const auto* source = reinterpret_cast<const std::uint8_t*>(bytes_.data() + pixelsAt_ + stride * y);
            // Bottom-up files store the last row first, so source row y fills picture row height −
            // 1 − y.
            std::uint8_t* target = bitmap.row(static_cast<int>(topDown_ ? y : height_ - 1 - y));
            for (std::int64_t x = 0; x < width_; ++x, target += 3)
                pixel(source, x, target);
        }
        return bitmap;
    }

private:
    // Accepts uncompressed data, or colour masks only at 16 or 32 bits. It sets up channels for
    // the masked case and for plain 16- and 32-bit pixels, then reads the palette for depths of 8
    // bits or fewer.
    bool readColours(std::uint32_t headerSize, std::uint32_t colourCount, std::size_t paletteEntry)
    {
        const bool masked = compression_ == kBiBitfields || compression_ == kBiAlphaBitfields;
        if (!(compression_ == kBiRgb || (masked && (bits_ == 16 || bits_ == 32))))
            return false;
        std::uint64_t paletteAt = kFileHeaderSize + std::uint64_t{headerSize};
        if (masked) {
            // The masks follow a plain info header; later headers hold them at the same place.
            auto r = le32At(bytes_, 54), g = le32At(bytes_, 58), b = le32At(bytes_, 62);
            if (!r || !g || !b)
                return false;
            // channels_ keep the order red, green, blue, and pixel writes them out reversed as
            // blue, green, red.
            channels_ = {Channel(*r), Channel(*g), Channel(*b)};
            if (headerSize == kInfoHeaderSize)
                paletteAt += compression_ == kBiAlphaBitfields ? 16 : 12;
        } else if (bits_ == 16) {
            // Uncompressed 16-bit pixels use 5 bits per channel. Uncompressed 32-bit pixels use 8
            // bits per channel, with the top byte left out.
            channels_ = {Channel(0x7C00), Channel(0x03E0), Channel(0x001F)};
        } else if (bits_ == 32) {
            channels_ = {Channel(0xFF0000), Channel(0x00FF00), Channel(0x0000FF)};
        } else if (bits_ != 1 && bits_ != 4 && bits_ != 8 && bits_ != 24) {
            return false;
        }
        if (bits_ <= 8) {
            // A used-colour count of zero, or of at least 2^bits, means the full 2^bits entries.
            // So at 8 bits, a count of 16 reads 16 entries and a count of 300 reads 256.
            const std::uint32_t count = colourCount != 0 && colourCount < (1u << bits_) ? colourCount : 1u << bits_;
            // Entries missing from a short file stay black.
            for (std::uint32_t i = 0; i < count && fitsIn(bytes_, paletteAt + i * paletteEntry, 3); ++i) {
                // Core-header palettes take 3 bytes per entry and info-header palettes take 4.
                // Both start with blue, green, red, which are copied in that order.
                const char* entry = bytes_.data() + paletteAt + i * paletteEntry;
                palette_[i] = {static_cast<std::uint8_t>(entry[0]), static_cast<std::uint8_t>(entry[1]),
                               static_cast<std::uint8_t>(entry[2])};
            }
        }
        return true;
    }

    void pixel(const std::uint8_t* row, std::int64_t x, std::uint8_t* bgr) const
    {
        switch (bits_) {
        case 24:
            bgr[0] = row[x * 3];
            bgr[1] = row[x * 3 + 1];
            bgr[2] = row[x * 3 + 2];
            return;
        case 16:
        case 32: {
            const std::uint8_t* p = row + x * (bits_ / 8);
            // Pixels are little-endian: two bytes at 16 bits, four at 32.
            std::uint32_t value = p[0] | (std::uint32_t{p[1]} << 8);
            if (bits_ == 32)
                value |= (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
            bgr[0] = channels_[2](value);
            bgr[1] = channels_[1](value);
            bgr[2] = channels_[0](value);
            return;
        }
        default: {
            // Packed pixels fill each byte from its high bits. At 4 bits, x = 2 is bit 8 with
            // shift 4, the high nibble of byte 1; x = 3 is bit 12 with shift 0, the low nibble of
            // the same byte.
            const std::int64_t bit = x * bits_;
            const unsigned shift = 8 - bits_ - static_cast<unsigned>(bit % 8);
            const unsigned index = (row[bit / 8] >> shift) & ((1u << bits_) - 1);
            const auto& colour = palette_[index];
            bgr[0] = colour[0];
            bgr[1] = colour[1];
            bgr[2] = colour[2];
        }
        }
    }

    std::string_view bytes_;
    std::uint32_t pixelsAt_ = 0;
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
    bool topDown_ = false;
    std::uint16_t bits_ = 0;
    std::uint32_t compression_ = kBiRgb;
    std::array<Channel, 3> channels_{}; // red, green, blue
    std::array<std::array<std::uint8_t, 3>, 256> palette_{};
};

} // namespace

// Returns null when the header is not one readBmp accepts. The decoder keeps a view of bytes, so
// the bytes must outlive it.
std::unique_ptr<RasterDecoder> openBmpDecoder(std::string_view bytes)
{
    auto decoder = std::make_unique<BmpDecoder>(bytes);
    if (!decoder->readHeader())
        return nullptr;
    return decoder;
}

} // namespace verolith::extract
