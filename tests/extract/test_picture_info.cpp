/*
 * Tests the picture reader. pictureKindOfExtension maps a file extension to a format, and
 * readPictInfo writes a size line and a colour-depth line for GIF, PNG, BMP, PCX, JPEG and TIFF
 * samples built by fixture helpers. expectCases writes each sample under its name in one temporary
 * directory and reads it back. It then either compares the two-line text or checks that the call
 * failed and left the stream untouched. Removing each file afterwards lets later cases reuse
 * names.
 */
#include "extract/fixtures/picture_fixture.h"
#include "extract/picture_info.h"
#include "support/temp_dir.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

using namespace verolith;
using namespace verolith::testsupport;
using extract::PictureKind;

namespace {

std::string pictureText(const char* size, const char* bits)
{
    // No line end follows "BPP"; the text ends right after the depth.
    return text::toCp1251(QString::fromUtf8("Размер изображения: ")) + size + "\r\n"
           + text::toCp1251(QString::fromUtf8("Глубина цвета: ")) + bits + " BPP";
}

// A null size means the sample must be refused; bits may stay empty then, because it is only
// compared on success.
struct Case {
    const char* name;
    std::string bytes;
    const char* size; // nullptr: no entry
    const char* bits = "";
};

void expectCases(const std::vector<Case>& cases)
{
    TempDir dir;
    for (const Case& c : cases) {
        writeBytes(dir / c.name, c.bytes);
        std::string stream = "kept";
        bool read = extract::readPictInfo(dir / c.name, stream);
        if (c.size) {
            EXPECT_TRUE(read) << c.name;
            EXPECT_EQ(stream, pictureText(c.size, c.bits)) << c.name;
        } else {
            EXPECT_FALSE(read) << c.name;
            EXPECT_EQ(stream, "kept") << c.name;
        }
        std::filesystem::remove(dir / c.name);
    }
}

} // namespace

TEST(PictureInfo, KindByExtension)
{
    // Odd inputs are pinned too: "." gives Gif and ".p" gives Png, while ".jpgx" and "gif" without
    // its dot give None.
    const std::pair<const char*, PictureKind> cases[] = {
        {".gif", PictureKind::Gif},  {".jpg", PictureKind::Jpeg}, {".jpeg", PictureKind::Jpeg},
        {".jpe", PictureKind::Jpeg}, {".png", PictureKind::Png},  {".bmp", PictureKind::Bmp},
        {".pcx", PictureKind::Pcx},  {".tif", PictureKind::Tiff}, {".tiff", PictureKind::Tiff},
        {".tff", PictureKind::Tiff}, {".", PictureKind::Gif},     {".p", PictureKind::Png},
        {"", PictureKind::None},     {".txt", PictureKind::None}, {".jpgx", PictureKind::None},
        {"gif", PictureKind::None},
    };
    for (auto [extension, kind] : cases)
        EXPECT_EQ(extract::pictureKindOfExtension(extension), kind) << extension;
}

TEST(PictureInfo, GifPngBmpPcx)
{
    // The first byte of the BMP magic is replaced, so picture.bmp must be refused.
    std::string bmpNoMagic = bmpHeader(800, 600, 24);
    bmpNoMagic[0] = 'X';
    // GIF depth is the packed byte's low three bits plus one: 0xF7 gives 7 + 1 = 8 and 0x80 gives
    // 1. PNG colour type 6 at 8 bits is 32, type 2 at 16 bits is 48 and type 4 at 8 bits is 16.
    // Palette type 3 at 4 bits shows 8, and type 5 is refused. A negative BMP height is shown
    // positive. PCX size is max − min + 1, so 109 − 10 + 1 = 100; depth is bits per plane times
    // planes, 1 × 4 = 4.
    expectCases({
        {"a.gif", gifHeader(320, 200, 0xF7), "320x200", "8"},
        {"b.GIF", gifHeader(1, 2, 0x80), "1x2", "1"},
        {"c.gif", "GIF89a" + le16(1), nullptr},
        {"d.gif", "PNG89a" + std::string(20, '\0'), nullptr},
        {"a.png", pngHeader(640, 480, 8, 6), "640x480", "32"},
        {"b.png", pngHeader(16, 16, 4, 3), "16x16", "8"},
        {"c.png", pngHeader(16, 16, 16, 2), "16x16", "48"},
        {"d.png", pngHeader(16, 16, 8, 4), "16x16", "16"},
        {"e.png", pngHeader(16, 16, 1, 0), "16x16", "1"},
        {"f.png", pngHeader(100000, 70000, 8, 2), "100000x70000", "24"}, // whole 32-bit sizes
        {"g.png", pngHeader(16, 16, 8, 5), nullptr},
        {"h.png", pngHeader(16, 16, 8, 2).substr(0, 25), nullptr},
        {"a.bmp", bmpHeader(800, 600, 24), "800x600", "24"},
        {"b.bmp", bmpHeader(70000, 65537, 32), "70000x65537", "32"}, // whole 32-bit sizes
        {"c.bmp", bmpHeader(800, -600, 24), "800x600", "24"},        // top-down
        {"d.bmp", os2BmpHeader(120, 80, 8), "120x80", "8"},
        {"picture.bmp", bmpNoMagic, nullptr},
        {"e.bmp", bmpHeader(800, 600, 24).substr(0, 28), nullptr},
        {"a.pcx", pcxHeader(0, 0, 639, 479, 8, 1), "640x480", "8"},
        {"b.pcx", pcxHeader(10, 20, 109, 219, 1, 4), "100x200", "4"},
        {"c.pcx", pcxHeader(0, 0, 639, 479, 8, 1).substr(0, 65), nullptr},
        {"d.pcx", "\x0B" + pcxHeader(0, 0, 639, 479, 8, 1).substr(1), nullptr},
    });
}

TEST(PictureInfo, Jpeg)
{
    std::string app0 = jpegSegment(0xE0, "JFIF" + std::string(10, '\0'));
    // This keeps only the first 8 bytes of a frame segment, cutting it before its size fields.
    std::string cutFrame = jpegFrame(0xC0, 800, 600, 3).substr(0, 8);
    // Depth is components × 8 (3 gives 24, 1 gives 8, 4 gives 32), and C0, C1 and C2 frames all
    // give a size.
    expectCases({
        {"a.jpg", jpegFile(app0 + jpegFrame(0xC0, 1024, 768, 3)), "1024x768", "24"},
        {"b.jpeg", jpegFile(jpegFrame(0xC0, 640, 480, 1)), "640x480", "8"},
        {"c.jpe", jpegFile(app0 + jpegFrame(0xC2, 300, 200, 3)), "300x200", "24"},
        {"d.JPG", jpegFile(jpegFrame(0xC1, 5, 6, 4)), "5x6", "32"},
        // Junk before the start of the image, and fill bytes before a marker.
        {"e.jpg", "junk" + jpegFile("\xFF\xFF" + app0 + "\xFF" + jpegFrame(0xC0, 7, 8, 3)), "7x8", "24"},
        {"f.jpg", jpegFile(app0), nullptr},
        {"g.jpg", "\xFF\xD8" + app0 + cutFrame, nullptr},
        {"h.jpg", "not a jpeg at all", nullptr},
        {"i.jpg", "\xFF\xD8", nullptr},
        // A segment length pointing past the sample.
        {"j.jpg", std::string("\xFF\xD8\xFF\xE1\xFF\xFF", 6) + jpegFrame(0xC0, 1, 1, 3), nullptr},
    });
}

TEST(PictureInfo, Tiff)
{
    // Several samples per pixel: the value field holds the offset of the array.
    std::string rgbBits = le16(8) + le16(8) + le16(8);
    // The 258 entry's value is the offset tiffExtraOffset gives for a three-entry directory, where
    // rgbBits is placed; its samples add to 8 + 8 + 8 = 24.
    std::string rgb = tiffHeader({{256, 3, 1, 640}, {257, 4, 1, 480}, {258, 3, 3, tiffExtraOffset(3)}}, rgbBits);
    std::string bigEndian = tiffHeader({{256, 3, 1, 1}, {257, 3, 1, 1}, {258, 3, 1, 8}});
    bigEndian.replace(0, 2, "MM");
    std::string mi = tiffHeader({{256, 3, 1, 2}, {257, 3, 1, 3}, {258, 3, 1, 1}});
    // Only the first byte becomes 'M'. d.tif expects this sample to be read, while e.tif expects
    // the full "MM" sample to be refused.
    mi[0] = 'M';
    // c.tff mixes a 32-bit width of 70 000 with a type 1 height, and its two 8-bit samples in
    // 0x00080008 add to 16. A missing height (f.tif) or a width of type 5 (g.tif) makes the file
    // refused.
    expectCases({
        {"a.tif", tiffHeader({{256, 3, 1, 100}, {257, 3, 1, 50}, {258, 3, 1, 8}}), "100x50", "8"},
        {"b.tiff", rgb, "640x480", "24"},
        // Two samples fit in the value field itself.
        {"c.tff", tiffHeader({{256, 4, 1, 70000}, {257, 1, 1, 9}, {258, 3, 2, 0x00080008}}), "70000x9", "16"},
        {"d.tif", mi, "2x3", "1"},
        {"e.tif", bigEndian, nullptr},
        {"f.tif", tiffHeader({{256, 3, 1, 100}, {258, 3, 1, 8}}), nullptr},
        {"g.tif", tiffHeader({{256, 5, 1, 100}, {257, 3, 1, 50}, {258, 3, 1, 8}}), nullptr},
        // The array of samples lies past the end of the file.
        {"h.tif", tiffHeader({{256, 3, 1, 1}, {257, 3, 1, 1}, {258, 3, 3, 5000}}), nullptr},
        // 65 535 entries announced, three present: those are read.
        {"i.tif", tiffHeader({{256, 3, 1, 4}, {257, 3, 1, 5}, {258, 3, 1, 8}}, {}, 65535), "4x5", "8"},
        {"j.tif", std::string("II*\0", 4) + le32(0xFFFFFFF0), nullptr},
    });
}

TEST(PictureInfo, NotPictures)
{
    TempDir dir;
    // GIF bytes under a .txt name are refused: the kind comes from the extension, not the content.
    writeBytes(dir / "notes.txt", gifHeader(1, 1, 0));
    std::string stream = "kept";
    EXPECT_FALSE(extract::readPictInfo(dir / "notes.txt", stream));
    EXPECT_FALSE(extract::readPictInfo(dir / "missing.gif", stream));
    EXPECT_FALSE(extract::readPictInfo(dir / "gif", stream));
    EXPECT_EQ(stream, "kept");
}
