/*
 * Turns one icon image, either a PNG or a DIB in icon-resource layout, into a top-down BGRA
 * picture, scales it to a square of the side asked for, and writes the result as an icon-style
 * 32-bit DIB with alpha and an AND mask. scaledIconImage picks the decoder from the PNG signature,
 * then runs scaled and encodeDib in that order, handing a Bgra from each stage to the next. No
 * state is kept between calls. Sides above 256 are refused both for the source and for the target,
 * which keeps every buffer small.
 */
#include "extract/icon_scaling.h"

#include "text/byte_fields.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace verolith::extract {

// A field past the end of what was read gives nothing.
using namespace text::short_as_failure;

namespace {

// Largest side accepted for a decoded source and for the target, so any pixel buffer holds at most
// 256 × 256 × 4 bytes.
constexpr int kMaxIconSide = 256;
// Size of a BITMAPINFOHEADER; decodeDib refuses smaller headers, and encodeDib writes exactly this
// many bytes.
constexpr std::size_t kInfoHeaderSize = 40;

// Blue, green, red, alpha per pixel, rows from the top.
struct Bgra {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    // The offset is (y × width + x) × 4 with no range check, so callers must keep x and y inside
    // the picture.
    std::uint8_t* at(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

// DIB rows are padded to a multiple of four bytes. Width 16 at 1 bit gives (16 + 31) / 32 × 4 = 4
// bytes; at 24 bits it gives (384 + 31) / 32 × 4 = 48.
std::size_t rowBytes(int width, int bits) { return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4; }

// Uses libpng's simplified API: the header is read first, so the size can be checked before any
// pixel buffer is allocated. The pixels are then converted to BGRA into a packed buffer; a row
// stride of 0 means width × 4.
std::optional<Bgra> decodePng(std::string_view image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, image.data(), image.size()) == 0)
        return std::nullopt;
    Bgra out{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    if (png.width == 0 || png.height == 0 || png.width > kMaxIconSide || png.height > kMaxIconSide) {
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_BGRA;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    if (png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr) == 0)
        return std::nullopt;
    return out;
}

// A DIB as icon resources keep it: the info header, the palette, the colour rows and
// the mask rows, both bottom-up; the header's height counts both.
std::optional<Bgra> decodeDib(std::string_view image)
{
    const auto headerSize = le32At(image, 0);
    const auto width = le32At(image, 4), doubleHeight = le32At(image, 8);
    const auto bits = le16At(image, 14);
    const auto compression = le32At(image, 16), coloursUsed = le32At(image, 32);
    // Every field read here comes back empty when the image is too short, so a truncated header is
    // refused at this point.
    if (!headerSize || *headerSize < kInfoHeaderSize || !width || !doubleHeight || !bits || !compression
        || !coloursUsed)
        return std::nullopt;
    // The stored height counts the colour rows and the mask rows, so half of it is the picture
    // height: 64 for a 32 × 32 icon gives h = 32.
    const auto w = static_cast<std::int32_t>(*width), h = static_cast<std::int32_t>(*doubleHeight) / 2;
    const int depth = *bits;
    const bool known = depth == 1 || depth == 4 || depth == 8 || depth == 24 || depth == 32;
    // Only uncompressed data is read, and also BI_BITFIELDS (compression 3) when the image is
    // 32-bit.
    if (w <= 0 || h <= 0 || w > kMaxIconSide || h > kMaxIconSide || !known
        || !(*compression == 0 || (*compression == 3 && depth == 32)))
        return std::nullopt;
    // The palette has coloursUsed entries when that value is nonzero and below 2^depth, otherwise
    // the full 2^depth. A 4-bit image with coloursUsed 0 has 16 entries of four bytes each.
    const std::uint32_t paletteSize =
        depth <= 8 ? (*coloursUsed != 0 && *coloursUsed < (1u << depth) ? *coloursUsed : 1u << depth) : 0;
    // With bitfields, three four-byte colour masks sit between the header and the pixels; they are
    // stepped over, not applied.
    const std::size_t paletteAt = *headerSize + (*compression == 3 ? 12 : 0);
    const std::size_t colourAt = paletteAt + paletteSize * 4;
    const std::size_t colourRow = rowBytes(w, depth), maskRow = rowBytes(w, 1);
    const std::size_t maskAt = colourAt + colourRow * h;
    // The colour rows must fit in the image; a missing or cut mask only leaves hasMask false.
    if (!fitsIn(image, colourAt, colourRow * h))
        return std::nullopt;
    const bool hasMask = fitsIn(image, maskAt, maskRow * h);

    Bgra out{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    bool anyAlpha = false;
    for (int y = 0; y < h; ++y) {
        // Picture row y reads stored row h − 1 − y, which turns the bottom-up layout top-down.
        const std::string_view row = image.substr(colourAt + colourRow * (h - 1 - y), colourRow);
        for (int x = 0; x < w; ++x) {
            std::uint8_t* pixel = out.at(x, y);
            if (depth <= 8) {
                const std::size_t bitAt = static_cast<std::size_t>(x) * depth;
                // Indices are packed from the high bits. At depth 4, x = 3 gives bitAt 12, so byte
                // 1 with a shift of 8 − 4 − 4 = 0, which is the low nibble.
                const int index =
                    (static_cast<std::uint8_t>(row[bitAt / 8]) >> (8 - depth - bitAt % 8)) & ((1 << depth) - 1);
                // An index past the palette keeps the zero colour the vector was created with, but
                // the pixel is still opaque.
                if (static_cast<std::uint32_t>(index) < paletteSize)
                    for (int c = 0; c < 3; ++c)
                        pixel[c] = static_cast<std::uint8_t>(image[paletteAt + index * 4 + c]);
                pixel[3] = 255;
            } else {
                // 24-bit and 32-bit rows already hold blue, green, red in Bgra order.
                const std::size_t bytes = static_cast<std::size_t>(depth) / 8;
                for (int c = 0; c < 3; ++c)
                    pixel[c] = static_cast<std::uint8_t>(row[x * bytes + c]);
                pixel[3] = depth == 32 ? static_cast<std::uint8_t>(row[x * bytes + 3]) : 255;
                // A 32-bit image whose alpha bytes are all zero counts as having no alpha.
                anyAlpha = anyAlpha || (depth == 32 && pixel[3] != 0);
            }
        }
    }
    // The mask decides transparency unless a 32-bit image carries alpha of its own.
    if (depth == 32 && !anyAlpha && !hasMask)
        for (int i = 3; i < static_cast<int>(out.pixels.size()); i += 4)
            out.pixels[static_cast<std::size_t>(i)] = 255;
    // A mask bit of 1 makes the pixel transparent. In a 32-bit image a clear bit sets alpha back
    // to 255, because the stored alpha was all zero.
    if (hasMask && !anyAlpha) {
        for (int y = 0; y < h; ++y) {
            const std::string_view row = image.substr(maskAt + maskRow * (h - 1 - y), maskRow);
            for (int x = 0; x < w; ++x)
                if ((static_cast<std::uint8_t>(row[x / 8]) >> (7 - x % 8)) & 1)
                    out.at(x, y)[3] = 0;
                else if (depth == 32)
                    out.at(x, y)[3] = 255;
        }
    }
    return out;
}

// Source pixels [first, last) that target pixel i of n covers: never empty.
std::pair<int, int> span(int i, int n, int source)
{
    // Scaling 32 pixels to 16, pixel 5 covers [10, 12). Scaling 16 to 32, pixel 4 gives first 2
    // and last 64 / 32 = 2, and the max raises last to 3, so an enlarged picture never gets an
    // empty span.
    const int first = i * source / n;
    const int last = std::max((i + 1) * source / n, first + 1);
    return {first, std::min(last, source)};
}

// A box filter. Colour is averaged with each pixel weighted by its alpha, so fully transparent
// pixels add no colour, and alpha is the plain mean. Red 200 at alpha 255 next to red 0 at alpha 0
// gives red 200 and alpha 127.
Bgra scaled(Bgra& source, int side)
{
    Bgra out{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4)};
    for (int ty = 0; ty < side; ++ty) {
        const auto [y0, y1] = span(ty, side, source.height);
        for (int tx = 0; tx < side; ++tx) {
            const auto [x0, x1] = span(tx, side, source.width);
            // A 256 × 256 source scaled to one pixel sums 65 536 × 255 × 255, about 4.3 × 10^9,
            // per channel, which is more than 32 bits can hold.
            std::uint64_t weighted[3] = {}, alpha = 0, count = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const std::uint8_t* pixel = source.at(x, y);
                    for (int c = 0; c < 3; ++c)
                        weighted[c] += std::uint64_t{pixel[c]} * pixel[3];
                    alpha += pixel[3];
                    ++count;
                }
            std::uint8_t* target = out.at(tx, ty);
            for (int c = 0; c < 3; ++c)
                target[c] = alpha ? static_cast<std::uint8_t>(weighted[c] / alpha) : 0;
            target[3] = static_cast<std::uint8_t>(alpha / count);
        }
    }
    return out;
}

// Writes the low `width` bytes of value, least significant first, into a string already long
// enough at `at`.
void putLe(std::string& out, std::size_t at, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Only picture.width is read, so the picture must be square, as scaled makes it. Fields not
// written (compression among them) stay zero.
std::string encodeDib(Bgra& picture)
{
    const int side = picture.width;
    const std::size_t maskRow = rowBytes(side, 1);
    std::string out(kInfoHeaderSize, '\0');
    putLe(out, 0, kInfoHeaderSize, 4);
    putLe(out, 4, static_cast<std::uint32_t>(side), 4);
    putLe(out, 8, static_cast<std::uint32_t>(2 * side), 4);
    putLe(out, 12, 1, 2);
    putLe(out, 14, 32, 2);
    // The image size is the colour bytes plus the mask bytes: for side 16, 1024 + 4 × 16 = 1088.
    putLe(out, 20, static_cast<std::uint32_t>(side * side * 4 + maskRow * side), 4);
    // Rows are written bottom-up. A row of 32-bit pixels is always a multiple of four bytes, so no
    // padding is needed.
    for (int y = side - 1; y >= 0; --y)
        out.append(reinterpret_cast<const char*>(picture.at(0, y)), static_cast<std::size_t>(side) * 4);
    for (int y = side - 1; y >= 0; --y) {
        std::string row(maskRow, '\0');
        for (int x = 0; x < side; ++x)
            if (picture.at(x, y)[3] == 0)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        out += row;
    }
    return out;
}

} // namespace

std::optional<std::string> scaledIconImage(std::string_view image, int side)
{
    // The eight-byte PNG signature picks the decoder; anything else is tried as a DIB.
    auto picture = image.substr(0, 8) == "\x89PNG\r\n\x1a\n" ? decodePng(image) : decodeDib(image);
    if (!picture || side <= 0 || side > kMaxIconSide)
        return std::nullopt;
    Bgra result = scaled(*picture, side);
    return encodeDib(result);
}

} // namespace verolith::extract
