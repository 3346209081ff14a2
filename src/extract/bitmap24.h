#pragma once
// A 24-bit colour picture in memory: three bytes per pixel in the order blue, green,
// red, rows from the top, no padding between rows.

#include <cstdint>
#include <vector>

namespace verolith::extract {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct Bitmap24 {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    void resize(PixelSize size)
    {
        width = size.width;
        height = size.height;
        pixels.assign(static_cast<std::size_t>(width) * height * 3, 0);
    }
    std::uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 3; }
    const std::uint8_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width * 3; }
};

// Decoding allocates width × height × 3 bytes; pictures above this many pixels are
// refused rather than allocated (100 megapixels, 300 MB).
inline constexpr std::int64_t kMaxDecodedPixels = 100'000'000;

[[nodiscard]] inline bool decodableSize(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width * height <= kMaxDecodedPixels;
}

} // namespace verolith::extract
