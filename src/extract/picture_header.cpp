// The header parsers of the picture description, one per kind. Every field is read
// through byte_fields, so a header cut short by the sample fails instead of reading on.

#include "extract/picture_info.h"
#include "text/byte_fields.h"

#include <cstdlib>

namespace verolith::extract {

// A field past the end of what was read gives nothing.
using namespace text::short_as_failure;

namespace {

using Result = std::optional<PictureSize>;

Result readGif(std::string_view s)
{
    auto width = le16At(s, 6), height = le16At(s, 8);
    auto flags = byteAt(s, 10);
    if (s.substr(0, 3) != "GIF" || !width || !height || !flags)
        return std::nullopt;
    return PictureSize{*width, *height, (*flags & 7) + 1};
}

bool isStartOfFrame(std::uint8_t marker) { return marker >= 0xC0 && marker <= 0xC3; }

Result readJpeg(std::string_view s)
{
    std::size_t pos = 0;
    while (pos + 2 < s.size() && !(s[pos] == '\xFF' && s[pos + 1] == '\xD8'))
        ++pos;
    if (pos + 2 >= s.size())
        return std::nullopt;
    ++pos; // the walk starts on the D8, which is skipped like any byte that is not 0xFF
    while (s.size() - pos >= 3) {
        if (s[pos] != '\xFF' || s[pos + 1] == '\xFF') {
            ++pos;
            continue;
        }
        auto marker = static_cast<std::uint8_t>(s[pos + 1]);
        if (isStartOfFrame(marker)) {
            auto height = be16At(s, pos + 5), width = be16At(s, pos + 7);
            auto components = byteAt(s, pos + 9);
            if (!height || !width || !components)
                return std::nullopt;
            return PictureSize{*width, *height, 8 * *components};
        }
        auto length = be16At(s, pos + 2);
        if (!length)
            return std::nullopt;
        pos += 2 + *length;
        if (pos > s.size())
            return std::nullopt;
    }
    return std::nullopt;
}

Result readPng(std::string_view s)
{
    // The image header's width and height are whole 32-bit big-endian values.
    auto width = be32At(s, 16), height = be32At(s, 20);
    auto depth = byteAt(s, 24), colourType = byteAt(s, 25);
    if (s.substr(0, 3) != "\x89PN" || !width || !height || !depth || !colourType)
        return std::nullopt;
    std::int64_t bits = 0;
    switch (*colourType) {
    case 0: bits = *depth; break;
    case 2: bits = 3 * *depth; break;
    case 3: bits = 8; break;
    case 4: bits = 2 * *depth; break;
    case 6: bits = 4 * *depth; break;
    default: return std::nullopt;
    }
    return PictureSize{*width, *height, bits};
}

Result readBmp(std::string_view s)
{
    auto headerSize = le32At(s, 14);
    if (s.substr(0, 2) != "BM" || !headerSize)
        return std::nullopt;
    if (*headerSize == 12) {
        // The old OS/2 header holds 16-bit width, height, planes and depth.
        auto width = le16At(s, 18), height = le16At(s, 20), bits = le16At(s, 24);
        if (!width || !height || !bits)
            return std::nullopt;
        return PictureSize{*width, *height, *bits};
    }
    // Whole signed 32-bit fields; a negative height marks a top-down bitmap.
    auto width = le32At(s, 18), height = le32At(s, 22);
    auto bits = byteAt(s, 28);
    if (!width || !height || !bits)
        return std::nullopt;
    return PictureSize{static_cast<std::int32_t>(*width),
                       std::llabs(static_cast<std::int64_t>(static_cast<std::int32_t>(*height))), *bits};
}

Result readPcx(std::string_view s)
{
    auto bits = byteAt(s, 3), planes = byteAt(s, 65);
    auto xmin = le16At(s, 4), ymin = le16At(s, 6), xmax = le16At(s, 8), ymax = le16At(s, 10);
    if (byteAt(s, 0) != 10 || !bits || !planes || !xmin || !ymin || !xmax || !ymax)
        return std::nullopt;
    return PictureSize{*xmax - *xmin + 1, *ymax - *ymin + 1, *planes * *bits};
}

// One value of a TIFF directory entry's type: byte, 16-bit or 32-bit.
std::optional<std::uint32_t> tiffValue(std::string_view s, std::uint16_t type, std::uint64_t at)
{
    switch (type) {
    case 1: return byteAt(s, at);
    case 3: return le16At(s, at);
    case 4: return le32At(s, at);
    default: return std::nullopt;
    }
}

unsigned tiffTypeSize(std::uint16_t type) { return type == 3 ? 2 : type == 4 ? 4 : 1; }

// The sum of the bits of all samples: with several samples the value field holds the
// offset of the array, which must not be taken for the depth itself.
std::int64_t tiffBitsPerPixel(std::string_view s, std::uint64_t entry)
{
    std::uint16_t type = *le16At(s, entry + 2);
    std::uint64_t count = *le32At(s, entry + 4);
    if (type != 1 && type != 3 && type != 4)
        return 0;
    std::uint64_t size = tiffTypeSize(type);
    std::uint64_t at = entry + 8;
    if (count * size > 4) {
        at = *le32At(s, entry + 8);
        if (!fitsIn(s, at, count * size))
            return 0;
    }
    std::int64_t sum = 0;
    for (std::uint64_t i = 0; i < count; ++i)
        sum += *tiffValue(s, type, at + i * size);
    return sum;
}

Result readTiff(std::string_view s)
{
    // Only the little-endian byte order is read ("MI" passes the test as well).
    if (s.size() < 3 || (s[0] != 'I' && s[0] != 'M') || s[1] != 'I' || s[2] != '*')
        return std::nullopt;
    auto directory = le32At(s, 4);
    auto count = directory ? le16At(s, *directory) : std::nullopt;
    if (!count)
        return std::nullopt;
    PictureSize size;
    std::optional<std::uint64_t> depthEntry; // the last one counts, as for the others
    for (std::uint64_t i = 0; i < *count; ++i) {
        std::uint64_t entry = *directory + 2 + 12 * i;
        if (!fitsIn(s, entry, 12))
            break;
        std::uint16_t tag = *le16At(s, entry);
        std::uint16_t type = *le16At(s, entry + 2);
        if (tag == 256)
            size.Width = tiffValue(s, type, entry + 8).value_or(0);
        else if (tag == 257)
            size.Height = tiffValue(s, type, entry + 8).value_or(0);
        else if (tag == 258)
            depthEntry = entry;
    }
    if (depthEntry)
        size.BitsPerPixel = tiffBitsPerPixel(s, *depthEntry);
    if (size.Width <= 0 || size.Height <= 0 || size.BitsPerPixel <= 0)
        return std::nullopt;
    return size;
}

} // namespace

std::optional<PictureSize> readPictureHeader(PictureKind kind, std::string_view sample)
{
    switch (kind) {
    case PictureKind::Gif: return readGif(sample);
    case PictureKind::Jpeg: return readJpeg(sample);
    case PictureKind::Png: return readPng(sample);
    case PictureKind::Bmp: return readBmp(sample);
    case PictureKind::Pcx: return readPcx(sample);
    case PictureKind::Tiff: return readTiff(sample);
    case PictureKind::None: break;
    }
    return std::nullopt;
}

} // namespace verolith::extract
