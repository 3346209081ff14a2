#pragma once
// Pictures for the thumbnail tests: photo-like bitmaps, and PNG and BMP files written
// from them (PNG through libpng's writer, BMP laid out by hand after the format).

#include "extract/bitmap24.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace verolith::testsupport {

// Smooth gradients, a fine texture and a little noise, as photographs have; the same
// for the same arguments.
inline extract::Bitmap24 photoLike(int width, int height, std::uint32_t seed = 1)
{
    extract::Bitmap24 bitmap;
    bitmap.resize({width, height});
    std::vector<double> waveX(static_cast<std::size_t>(width)), waveY(static_cast<std::size_t>(height));
    for (int x = 0; x < width; ++x)
        waveX[x] = 40 * std::sin(x * 0.05 + seed);
    for (int y = 0; y < height; ++y)
        waveY[y] = std::cos(y * 0.03 + seed);
    std::uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = bitmap.row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>(state >> 28) - 8;
            const int wave = static_cast<int>(waveX[x] * waveY[y]);
            p[0] = static_cast<std::uint8_t>(std::clamp(60 + 150 * x / width + wave + noise, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(40 + 180 * y / height + noise, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(200 - 120 * (x + y) / (width + height) - wave, 0, 255));
        }
    }
    return bitmap;
}

inline extract::Bitmap24 solid(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
    extract::Bitmap24 bitmap;
    bitmap.resize({width, height});
    for (std::size_t i = 0; i < bitmap.pixels.size(); i += 3) {
        bitmap.pixels[i] = b;
        bitmap.pixels[i + 1] = g;
        bitmap.pixels[i + 2] = r;
    }
    return bitmap;
}

// `format` a PNG_FORMAT_* of libpng's simplified writer; `pixels` laid out in it.
inline std::string pngBytes(int width, int height, std::uint32_t format, const void* pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr))
        throw std::runtime_error("png size");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr))
        throw std::runtime_error("png write");
    out.resize(size);
    return out;
}

inline std::string pngBytes(const extract::Bitmap24& bitmap)
{
    return pngBytes(bitmap.width, bitmap.height, PNG_FORMAT_BGR, bitmap.pixels.data());
}

inline void putLe32(std::string& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A BMP with an info header: `rows` are the stored rows (padded), bottom row first
// unless the height is negative; `extra` (palette or masks) follows the header.
inline std::string bmpBytes(std::int32_t width, std::int32_t height, int bits, std::uint32_t compression,
                            const std::string& extra, const std::string& rows)
{
    std::string out(54, '\0');
    out[0] = 'B';
    out[1] = 'M';
    putLe32(out, 2, static_cast<std::uint32_t>(54 + extra.size() + rows.size()));
    putLe32(out, 10, static_cast<std::uint32_t>(54 + extra.size()));
    putLe32(out, 14, 40);
    putLe32(out, 18, static_cast<std::uint32_t>(width));
    putLe32(out, 22, static_cast<std::uint32_t>(height));
    out[26] = 1;
    out[28] = static_cast<char>(bits);
    putLe32(out, 30, compression);
    return out + extra + rows;
}

// A 24-bit bottom-up BMP of the bitmap.
inline std::string bmpBytes(const extract::Bitmap24& bitmap)
{
    const std::size_t stride = (static_cast<std::size_t>(bitmap.width) * 3 + 3) / 4 * 4;
    std::string rows;
    for (int y = bitmap.height - 1; y >= 0; --y) {
        std::string row(reinterpret_cast<const char*>(bitmap.row(y)), static_cast<std::size_t>(bitmap.width) * 3);
        row.resize(stride, '\0');
        rows += row;
    }
    return bmpBytes(bitmap.width, bitmap.height, 24, 0, {}, rows);
}

} // namespace verolith::testsupport
