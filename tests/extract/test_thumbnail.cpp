/*
 * Tests the thumbnail path: the box rule that sizes a thumbnail, the range averaging of
 * reduceBitmap, and the BMP decoder on its own. It also tests makeThumbnail on files and
 * makeThumbnailFromBytes on bytes, which pick a JPEG, PNG or BMP decoder by extension, reduce the
 * picture and encode a JPEG stream. Results are checked by decoding that stream again with
 * openJpegDecoder, for its size, its colours at sample points or the first value of its luminance
 * quantisation table. One test prints how far a scaled JPEG decode lands from a full decode and
 * bounds only the mean.
 */
#include "extract/jpeg_encoder.h"
#include "extract/raster_decoder.h"
#include "extract/reduce_bitmap.h"
#include "extract/thumbnail.h"
#include "raster_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <iostream>

namespace verolith::extract {
namespace {

using testsupport::TempDir;

std::string jpegBytes(const Bitmap24& bitmap, int quality = 90) { return encodeJpeg(bitmap, quality).value(); }

// Reads only the header's dimensions; gives nullopt when the bytes do not open as JPEG.
std::optional<PixelSize> jpegSize(std::string_view jpeg)
{
    auto decoder = openJpegDecoder(jpeg);
    if (!decoder)
        return std::nullopt;
    return decoder->size();
}

// A picture larger than the box in either side has its longer side set to the box and the other
// scaled with truncation: 3000 x 2000 in 128 gives 2000 * 128 / 3000 = 85.3, so 85. Smaller
// pictures keep their size, and 4000 x 1 drops to a height of 0.
TEST(ThumbnailSize, FollowsTheBoxRule)
{
    struct Case {
        PixelSize picture;
        int box;
        PixelSize expected;
    };
    const Case cases[] = {
        {{3000, 2000}, 128, {128, 85}}, {{2000, 3000}, 128, {85, 128}},  {{500, 500}, 128, {128, 128}},
        {{100, 60}, 128, {100, 60}},    {{127, 127}, 128, {127, 127}},   {{128, 10}, 128, {128, 10}},
        {{10, 128}, 128, {10, 128}},    {{3000, 2000}, 256, {256, 170}}, {{4000, 1}, 128, {128, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(thumbnailSize(c.picture, c.box), c.expected)
            << c.picture.width << "x" << c.picture.height << " box " << c.box;
    }
    // Traced: 100 x 60 in 128 gives 60 * 128 / 100 = 76.8, so 76.
    EXPECT_EQ(boxedSize({100, 60}, 128), (PixelSize{128, 76})); // the views' rule enlarges
}

// B = 10y + x, G = 100 + x, R = 7y + 3x at (x, y).
Bitmap24 countingBitmap(int width, int height)
{
    Bitmap24 bitmap;
    bitmap.resize({width, height});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bitmap.row(y) + x * 3;
            // Each channel depends differently on x and y, so an average over a range can be
            // traced back to the source pixels.
            p[0] = static_cast<std::uint8_t>(10 * y + x);
            p[1] = static_cast<std::uint8_t>(100 + x);
            p[2] = static_cast<std::uint8_t>(7 * y + 3 * x);
        }
    }
    return bitmap;
}

std::vector<int> pixelsOf(const Bitmap24& bitmap) { return {bitmap.pixels.begin(), bitmap.pixels.end()}; }

TEST(ReduceBitmap, AveragesTheRangesOfTheRule)
{
    Bitmap24 reduced;
    reduceBitmap(countingBitmap(4, 4), reduced, 2);
    // Row 0 takes source row 0 only, row 1 rows 1 and 2; source row 3 and column 3
    // belong to no range. Averages truncate: (1 + 2) / 2 = 1.
    EXPECT_EQ(reduced.width, 2);
    EXPECT_EQ(reduced.height, 2);
    // Traced: pixel (1, 0) averages x = 1 and 2 at y = 0: B (1 + 2) / 2 = 1, G (101 + 102) / 2 =
    // 101, R (3 + 6) / 2 = 4. Pixel (1, 1) averages four: B (11 + 12 + 21 + 22) / 4 = 16.
    EXPECT_EQ(pixelsOf(reduced), (std::vector<int>{0, 100, 0, 1, 101, 4, 15, 100, 10, 16, 101, 15}));
}

TEST(ReduceBitmap, EmptyRangesOfAnEnlargementGiveZero)
{
    Bitmap24 enlarged;
    // Reducing 2 x 1 to a box of 4 enlarges it to 4 x 2. Only targets (0, 0) and (2, 0) have a
    // range covering a source pixel; every other byte stays 0.
    reduceBitmap(countingBitmap(2, 1), enlarged, 4);
    ASSERT_EQ((PixelSize{enlarged.width, enlarged.height}), (PixelSize{4, 2}));
    EXPECT_EQ(pixelsOf(enlarged),
              (std::vector<int>{0, 100, 0, 0, 0, 0, 1, 101, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// With filterFlags 0 no filter refuses a small or thin picture; the other parameters keep their
// defaults.
store::ThumbnailParams noFilters()
{
    store::ThumbnailParams params;
    params.filterFlags = 0;
    return params;
}

TEST(MakeThumbnail, SizesAndFiltersByFormat)
{
    TempDir dir;
    store::ThumbnailParams widthOnly = noFilters();
    widthOnly.filterFlags = 2;
    store::ThumbnailParams heightOnly = noFilters();
    heightOnly.filterFlags = 1;
    store::ThumbnailParams bigBox = noFilters();
    bigBox.size = 256;
    struct Case {
        const char* file;
        PixelSize picture;
        store::ThumbnailParams params;
        std::optional<PixelSize> expected;
    };
    // Default params refuse the 100 x 60 picture that noFilters accepts. With flags 1 the 1000 x
    // 150 banner is refused; with flags 2 it is made at 128 x 19, from 150 * 128 / 1000 = 19.2.
    // Size 256 raises the box. 4000 x 1 scales to a height of 0 and is refused. UPPER.JPEG shows
    // the extension matches in any letter case.
    const Case cases[] = {
        {"landscape.jpg", {3000, 2000}, {}, PixelSize{128, 85}},
        {"portrait.png", {2000, 3000}, {}, PixelSize{85, 128}},
        {"square.bmp", {500, 500}, {}, PixelSize{128, 128}},
        {"small.png", {100, 60}, noFilters(), PixelSize{100, 60}},
        {"small_filtered.png", {100, 60}, {}, std::nullopt},
        {"banner_height_filter.bmp", {1000, 150}, heightOnly, std::nullopt},
        {"banner_width_filter.bmp", {1000, 150}, widthOnly, PixelSize{128, 19}},
        {"UPPER.JPEG", {640, 480}, noFilters(), PixelSize{128, 96}},
        {"big_box.jpg", {3000, 2000}, bigBox, PixelSize{256, 170}},
        {"thin_line.png", {4000, 1}, noFilters(), std::nullopt},
    };
    for (const Case& c : cases) {
        const Bitmap24 picture = testsupport::solid(c.picture.width, c.picture.height, 30, 60, 90);
        const std::string name = c.file;
        // The fixture's format follows the extension; anything other than .png or .bmp is written
        // as JPEG.
        const std::string ext = name.substr(name.rfind('.'));
        const std::string bytes = ext == ".png"   ? testsupport::pngBytes(picture)
                                  : ext == ".bmp" ? testsupport::bmpBytes(picture)
                                                  : jpegBytes(picture);
        testsupport::writeBytes(dir / name, bytes);
        // Prefilled so that a refusal must also empty the stream.
        std::string stream = "left over";
        const bool made = makeThumbnail(dir / name, c.params, stream);
        EXPECT_EQ(made, c.expected.has_value()) << name;
        if (made)
            EXPECT_EQ(jpegSize(stream), c.expected) << name;
        else
            EXPECT_TRUE(stream.empty()) << name;
    }
}

TEST(MakeThumbnail, KeepsTheColoursOfEachFormat)
{
    // Left half red, right half blue; a transparent PNG shows white.
    Bitmap24 halves = testsupport::solid(400, 200, 0, 0, 255);
    for (int y = 0; y < 200; ++y) {
        for (int x = 200; x < 400; ++x) {
            // Bytes are B, G, R, so setting byte 0 to 255 and byte 2 to 0 turns the right half
            // from red to blue.
            halves.row(y)[x * 3] = 255;
            halves.row(y)[x * 3 + 2] = 0;
        }
    }
    // A fully transparent 64 x 64 RGBA PNG, whose thumbnail must come out white.
    const std::vector<std::uint8_t> clear(64 * 64 * 4, 0);
    struct Case {
        const char* ext;
        std::string bytes;
        std::vector<std::pair<PixelSize, std::array<int, 3>>> probes; // position, BGR
    };
    const Case cases[] = {
        {".png", testsupport::pngBytes(halves), {{{10, 30}, {0, 0, 255}}, {{118, 30}, {255, 0, 0}}}},
        {".bmp", testsupport::bmpBytes(halves), {{{10, 30}, {0, 0, 255}}, {{118, 30}, {255, 0, 0}}}},
        {".jpg", jpegBytes(halves, 95), {{{10, 30}, {0, 0, 255}}, {{118, 30}, {255, 0, 0}}}},
        {".png", testsupport::pngBytes(64, 64, PNG_FORMAT_RGBA, clear.data()), {{{5, 5}, {255, 255, 255}}}},
    };
    for (const Case& c : cases) {
        std::string stream;
        ASSERT_TRUE(makeThumbnailFromBytes(c.bytes, c.ext, noFilters(), stream)) << c.ext;
        auto decoder = openJpegDecoder(stream);
        ASSERT_TRUE(decoder);
        auto thumbnail = decoder->decode(decoder->size());
        ASSERT_TRUE(thumbnail);
        // A probe's width field is x and its height field is y. x = 10 and x = 118 of the 128-wide
        // thumbnail lie well inside each half, and the tolerance of 8 allows for JPEG loss.
        for (const auto& [at, bgr] : c.probes) {
            const std::uint8_t* p = thumbnail->row(at.height) + at.width * 3;
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(p[i], bgr[i], 8) << c.ext << " at " << at.width << "," << at.height << " channel " << i;
        }
    }
}

TEST(MakeThumbnail, EncodesAtTheQualitySetting)
{
    // The first value of the luminance table: 16 scaled by 200 - 2 × quality per cent.
    const std::string picture = jpegBytes(testsupport::photoLike(300, 200));
    // Traced: quality 70 gives 200 - 140 = 60 %, and 16 * 0.6 = 9.6, so 10. Quality 50 gives 100
    // %, so 16. Quality 100 gives 0 %, which ends up as 1.
    for (auto [quality, expected] : {std::pair{70, 10}, std::pair{100, 1}, std::pair{50, 16}}) {
        store::ThumbnailParams params = noFilters();
        params.quality = quality;
        std::string stream;
        ASSERT_TRUE(makeThumbnailFromBytes(picture, ".jpg", params, stream));
        // The DQT marker is followed by a 2-byte length and a precision/table byte, so offset 5
        // holds the table's first value.
        const auto dqt = stream.find("\xFF\xDB");
        ASSERT_NE(dqt, std::string::npos);
        EXPECT_EQ(static_cast<std::uint8_t>(stream[dqt + 5]), expected) << quality;
    }
}

// Mean and largest difference of two bitmaps of one size, per colour byte.
std::pair<double, int> difference(const Bitmap24& a, const Bitmap24& b)
{
    double total = 0;
    int worst = 0;
    // Iterates over a's bytes and divides by their count, so b must hold at least as many.
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const int d = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
        total += d;
        worst = std::max(worst, d);
    }
    return {total / a.pixels.size(), worst};
}

// Decoding a large JPEG at a reduced DCT scale must give nearly what the full decode
// gives after the same box average; the figures are printed for the record.
TEST(MakeThumbnail, ScaledJpegDecodingStaysCloseToAFullDecode)
{
    for (PixelSize size : {PixelSize{3000, 2000}, PixelSize{1600, 1200}, PixelSize{1030, 700}}) {
        const std::string bytes = jpegBytes(testsupport::photoLike(size.width, size.height, 7));
        const PixelSize thumb = thumbnailSize(size, 128);
        // Asking for the thumbnail size lets the decoder use a reduced DCT scale. Its output is
        // smaller than the picture but not yet thumbnail-sized, so both decodes are then averaged
        // down to the same size.
        auto scaled = openJpegDecoder(bytes)->decode(thumb);
        auto full = openJpegDecoder(bytes)->decode(size);
        ASSERT_TRUE(scaled && full);
        EXPECT_LT(scaled->width, size.width);
        ASSERT_EQ((PixelSize{full->width, full->height}), size);
        Bitmap24 fromScaled, fromFull;
        reduceToSize(*scaled, fromScaled, thumb);
        reduceToSize(*full, fromFull, thumb);
        const auto [mean, worst] = difference(fromScaled, fromFull);
        // For scale: what storing the thumbnail at quality 70 changes anyway.
        const auto stored = openJpegDecoder(jpegBytes(fromFull, 70))->decode(thumb);
        const auto [storedMean, storedWorst] = difference(*stored, fromFull);
        std::cout << size.width << "x" << size.height << " decoded at " << scaled->width << "x" << scaled->height
                  << ": mean difference " << mean << ", largest " << worst << "; quality 70 itself: mean " << storedMean
                  << ", largest " << storedWorst << "\n";
        // Only the mean is bounded; the largest difference is printed but not checked.
        EXPECT_LT(mean, 5.0);
    }
}

TEST(MakeThumbnail, RefusesWhatItCannotOrShouldNotDecode)
{
    TempDir dir;
    const std::string png = testsupport::pngBytes(testsupport::photoLike(300, 300));
    // A valid header declaring 60 000 × 60 000 pixels: refused before allocating.
    std::string hugePng = png;
    // Width and height sit at offsets 16 and 20 of a PNG, after the 8-byte signature and IHDR's
    // length and type. Each is rewritten big-endian.
    for (std::size_t at : {16u, 20u}) {
        hugePng[at] = 0;
        hugePng[at + 1] = 0;
        hugePng[at + 2] = static_cast<char>(0xEA);
        hugePng[at + 3] = 0x60;
    }
    // The IHDR CRC covers its 4-byte type and 13 data bytes from offset 12 and is stored
    // big-endian at 29. The header therefore stays valid, and only its size can cause the refusal.
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(hugePng.data() + 12), 17);
    for (int i = 0; i < 4; ++i)
        hugePng[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    // Also refused: bytes that are not JPEG, an empty file, a GIF, a PNG cut in half, a BMP
    // declaring 0x7FFFFFFF rows, one with too few pixel bytes, an RLE-compressed one, and a valid
    // PNG whose name has no extension.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"photo.jpg", "this is no JPEG at all"},
        {"empty.jpg", ""},
        {"picture.gif", "GIF89a\x01\0\x01\0\0\0\0;"},
        {"truncated.png", png.substr(0, png.size() / 2)},
        {"huge.png", hugePng},
        {"tall.bmp", testsupport::bmpBytes(1, 0x7FFFFFFF, 24, 0, {}, "\0\0\0\0")},
        {"short_pixels.bmp", testsupport::bmpBytes(300, 300, 24, 0, {}, std::string(1000, 'x'))},
        {"rle.bmp", testsupport::bmpBytes(2, 2, 8, 1, std::string(1024, '\0'), std::string(8, '\0'))},
        {"noextension", png},
    };
    for (const auto& [name, bytes] : files) {
        testsupport::writeBytes(dir / name, bytes);
        std::string stream;
        EXPECT_FALSE(makeThumbnail(dir / name, noFilters(), stream)) << name;
    }
    // A directory named like an image and a path that does not exist must fail too.
    std::filesystem::create_directory(dir / "folder.jpg");
    std::string stream;
    EXPECT_FALSE(makeThumbnail(dir / "folder.jpg", noFilters(), stream));
    EXPECT_FALSE(makeThumbnail(dir / "missing.png", noFilters(), stream));
}

TEST(BmpDecoder, ReadsEveryDepthAndOrientation)
{
    auto row = [](std::initializer_list<int> bytes) {
        std::string out;
        for (int b : bytes)
            out += static_cast<char>(b);
        return out;
    };
    // Three palette entries, each B, G, R and a reserved byte.
    const std::string palette = row({10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0});
    struct Case {
        const char* name;
        std::string file;
        std::vector<int> expected; // BGR of the 2 × 2 picture, top row first
    };
    // Rows are padded to 4 bytes and stored bottom-up unless the height is negative. In the 8-bit
    // case, the first stored row {0, 1} is therefore the bottom row. 16-bit 555 expands 31 to 255.
    // The bit-field masks are red 0xFF000000, green 0x00FF0000 and blue 0x0000FF00, so 0x44332211
    // gives B 0x22, G 0x33, R 0x44.
    const Case cases[] = {
        {"24BitBottomUp",
         testsupport::bmpBytes(2, 2, 24, 0, {}, row({1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0})),
         {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
        {"24BitTopDown",
         testsupport::bmpBytes(2, -2, 24, 0, {}, row({1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0})),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"8BitPalette",
         testsupport::bmpBytes(2, 2, 8, 0, palette, row({0, 1, 0, 0, 2, 0, 0, 0})),
         {70, 80, 90, 10, 20, 30, 10, 20, 30, 40, 50, 60}},
        {"4BitPalette",
         testsupport::bmpBytes(2, 2, 4, 0, palette, row({0x12, 0, 0, 0, 0x20, 0, 0, 0})),
         {70, 80, 90, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {"1BitPalette",
         testsupport::bmpBytes(2, 2, 1, 0, palette, row({0x40, 0, 0, 0, 0x80, 0, 0, 0})),
         {40, 50, 60, 10, 20, 30, 10, 20, 30, 40, 50, 60}},
        {"16Bit555", testsupport::bmpBytes(2, 1, 16, 0, {}, row({0x1F, 0x00, 0x00, 0x7C})), {255, 0, 0, 0, 0, 255}},
        {"32BitMasks",
         testsupport::bmpBytes(2, 1, 32, 3, row({0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0}),
                               row({0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0xDD})),
         {0x22, 0x33, 0x44, 0xBB, 0xCC, 0xDD}},
    };
    for (const Case& c : cases) {
        auto decoder = openBmpDecoder(c.file);
        ASSERT_TRUE(decoder) << c.name;
        auto bitmap = decoder->decode({0, 0});
        ASSERT_TRUE(bitmap) << c.name;
        EXPECT_EQ(pixelsOf(*bitmap), c.expected) << c.name;
    }
}

} // namespace
} // namespace verolith::extract
