/*
 * Tests the EXIF reader end to end. Each case builds a TIFF block with ExifBuilder, wraps it in an
 * Exif APP1 segment of a small JPEG, writes it to a temporary file and compares the Windows-1251
 * text the reader returns. exifText seeds the output with a marker so a case can tell whether the
 * reader wrote anything. shown calls the per-tag formatter through its table row, so value
 * formatting is checked apart from file parsing. Cases cover both byte orders, refused headers,
 * directory chains, and offsets or counts that point outside the file.
 */
#include "extract/exif_info.h"
#include "extract/fixtures/exif_fixture.h"
#include "support/temp_dir.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// Expected texts are written here in UTF-8 and converted to Windows-1251, the encoding the
// reader's output is compared in.
std::string cp(const char* utf8) { return text::toCp1251(QString::fromUtf8(utf8)); }

// The text of a JPEG file, or "(none)" when the reader gives no entry.
std::string exifText(const std::string& jpeg, char separator = '.')
{
    TempDir dir;
    writeBytes(dir / "photo.jpg", jpeg);
    // The stream starts as "(none)" so an untouched stream reads back as that marker. The check
    // below then requires the return value to be true exactly when the stream changed, so a reader
    // that writes but returns false fails.
    std::string stream = "(none)";
    bool read = extract::readExifInfo(dir / "photo.jpg", stream, separator);
    EXPECT_EQ(read, stream != "(none)");
    return stream;
}

std::string exifText(const ExifBuilder& b, const std::vector<ExifEntry>& main, const std::vector<ExifEntry>& exif = {})
{
    // Main-directory entries go in main and sub-directory entries in exif; the default empty list
    // gives a block with only the main directory.
    return exifText(jpegWithApp1(exifPayload(b.tiff(main, exif))));
}

// The shown value of one tag as the row's format makes it.
std::string shown(std::uint16_t tag, std::string_view value, char separator = '.')
{
    // The row is dereferenced without a check, so every tag passed here must be one the table has.
    return extract::formatExifValue(*extract::exifTagRow(tag), value, separator);
}

} // namespace

TEST(ExifInfo, LinesInTableOrderFromBothDirectories)
{
    // Both byte orders must give the same text; the streamed "MM" or "II" names the failing order.
    for (bool bigEndian : {false, true}) {
        ExifBuilder b(bigEndian);
        std::string text =
            exifText(b,
                     {b.text(272, "PowerShot A80"), b.text(271, "Canon"), b.shortValue(274, 6),
                      b.text(306, "2004:05:01 12:00:00"), b.text(270, "   ")},
                     {b.rational(33434, 10, 2500), b.rational(33437, 28, 10), b.text(36867, "2004:05:01 11:59:58"),
                      b.rational(37380, -7, 10, true), b.shortValue(37384, 17), b.shortValue(37383, 255),
                      b.shortValue(37385, 25), b.shortValue(34855, 100), b.shortValue(41495, 6), b.shortValue(41992, 2),
                      b.undefined(37510, std::string("ASCII\0\0\0Hello", 13)), b.undefined(37500, "maker notes")});
        // Lines follow the table's order, not the order in the file (272 is written before 271) or
        // numeric order, and sub-directory tags are placed among main ones by table position.
        // Entries whose shown value is empty give no line, such as 37380 at -7/10 and 41495 at 6
        // (both empty in ShownValues); the all-blank 270 gives none either. The user comment stops
        // at its first zero byte, so "Hello" is not shown.
        EXPECT_EQ(text, cp("Производитель камеры: Canon\r\n"
                           "Модель камеры: PowerShot A80\r\n"
                           "Ориентация изображения: Поворот на 90 вправо\r\n"
                           "Дата изменения файла: 2004:05:01 12:00:00\r\n"
                           "Относительное отверстие объектива: 2.80\r\n"
                           "Комментарии пользователя: ASCII\r\n"
                           "Дата съёмки: 2004:05:01 11:59:58\r\n"
                           "Выдержка, с: 1/250\r\n"
                           "Режим измерения расстояния: Other\r\n"
                           "Освещение (тип источника): Standart light A\r\n"
                           "Вспышка: Flash fired, auto mode\r\n"
                           "Чувствительность ISO: 100\r\n"
                           "Контраст: Hard\r\n"))
            << (bigEndian ? "MM" : "II");
    }
}

TEST(ExifInfo, ShownValues)
{
    struct Case {
        std::uint16_t tag;
        const char* value;
        const char* shown;
    };
    // Exposure values come out reduced: 10/2500 becomes 1/250 and 2/5 becomes 1/3, while 3/5 stays
    // as is. Aperture values get two decimals, so 9/8 = 1.125 shows as 1.13. For 37380, a zero,
    // missing or non-numeric part gives an empty value. Unknown codes give an empty value, except
    // orientation 9, which gives the table's "unknown" text.
    const Case cases[] = {
        {33434, "10/2500", "1/250"},
        {33434, "3/5", "3/5"},
        {33434, "1/2", "1/2"},
        {33434, "2/5", "1/3"},
        {33434, "1/3", "1/3"},
        {33437, "28/10", "2.80"},
        {33437, "9/8", "1.13"},
        {33437, "1/1", "1.00"},
        {37380, "-7/10", ""},
        {37380, "0/10", ""},
        {37380, "5/0", ""},
        {37380, "5", ""},
        {37380, "x/y", ""},
        {37385, "3", ""},
        {37385, "95", "Flash fired, auto mode, return light detected, red-eye reduction mode"},
        {34850, "8", "Portrait mode (for closeup photos with the background out of focus)"},
        {37384, "255", "Other"},
        {41495, "6", ""},
        {41993, "1", "Low saturation"},
        {274, "1", "Нормальная"},
        {274, "9", "неизвестно"},
        {274, "8", "Поворот на 90 влево"},
        {274, "", ""},
        {271, "any text", "any text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.tag, c.value), cp(c.shown)) << c.tag << " " << c.value;
    // The separator replaces the decimal point, so 28/10 prints as 2,80.
    EXPECT_EQ(shown(33437, "28/10", ','), "2,80");
}

TEST(ExifInfo, WhichFilesHaveExif)
{
    ExifBuilder b;
    std::string tiff = b.tiff({b.text(271, "Nikon")});
    // An APP1 segment holding XMP instead of Exif. In the "XMP first" case it comes before the
    // Exif segment and the expected result is no entry, so only the first APP1 segment counts.
    std::string xmp = jpegSegment(0xE1, "http://ns.adobe.com/xap/1.0/");
    std::string app0 = jpegSegment(0xE0, "JFIF" + std::string(10, '\0'));
    std::string badOrder = tiff;
    // The byte-order mark is overwritten so it is neither "II" nor "MM".
    badOrder.replace(0, 2, "XX");
    std::string bad42 = tiff;
    // This changes the value 42 that follows the byte-order mark.
    bad42[2] = 43;
    struct Case {
        const char* what;
        std::string file;
        const char* text;
    };
    // "no known tags" expects success with an empty text: a valid block with nothing to show still
    // counts as read. "scan first" expects no entry because the Exif segment only comes after the
    // start-of-scan segment.
    const Case cases[] = {
        {"after APP0", jpegWithApp1(exifPayload(tiff), app0), "Производитель камеры: Nikon\r\n"},
        {"no known tags", jpegWithApp1(exifPayload(b.tiff({b.shortValue(296, 2)}))), ""},
        {"XMP first", jpegWithApp1(exifPayload(tiff), xmp), "(none)"},
        {"scan first", jpegFile(jpegSegment(0xDA, "") + jpegSegment(0xE1, exifPayload(tiff))), "(none)"},
        {"not Exif", jpegWithApp1("Exig" + std::string(2, '\0') + tiff), "(none)"},
        {"second zero", jpegWithApp1(std::string("Exif\0\1", 6) + tiff), "(none)"},
        {"byte order", jpegWithApp1(exifPayload(badOrder)), "(none)"},
        {"42", jpegWithApp1(exifPayload(bad42)), "(none)"},
        {"not a JPEG", "GIF89a" + exifPayload(tiff), "(none)"},
        {"no segment", "\xFF\xD8garbage", "(none)"},
        {"cut header", std::string("\xFF\xD8\xFF\xE1\x00\x20", 6) + "Exif", "(none)"},
        {"empty", "", "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exifText(c.file), cp(c.text)) << c.what;

    // A path that cannot be opened leaves the caller's stream as it was.
    std::string stream = "kept";
    EXPECT_FALSE(extract::readExifInfo("/nonexistent/photo.jpg", stream, '.'));
    EXPECT_EQ(stream, "kept");
}

TEST(ExifInfo, DirectoryChains)
{
    ExifBuilder b;
    // A next directory after 65 535 means damaged data: no entry at all.
    EXPECT_EQ(exifText(jpegWithApp1(exifPayload(b.tiff({b.text(271, "Nikon")}, {}, 70000)))), "(none)");

    // A second directory in the chain is read too, a later value replacing an earlier one.
    std::string second = b.n(1, 2) + b.n(271, 2) + b.n(2, 2) + b.n(3, 4) + std::string("Ok\0\0", 4) + b.n(0, 4);
    // 8 + 2 + 2 × 12 + 4 + 6 = 44 is the length of the block built so far, so the link points at
    // second, which is appended right after.
    std::string chained = b.tiff({b.text(271, "Nikon"), b.text(272, "D70")}, {}, 8 + 2 + 2 * 12 + 4 + 6);
    chained += second;
    EXPECT_EQ(exifText(jpegWithApp1(exifPayload(chained))), cp("Производитель камеры: Ok\r\nМодель камеры: D70\r\n"));

    // A chain that loops back on itself ends; what was found stays.
    std::string loop = b.tiff({b.text(271, "Nikon")}, {}, 8);
    EXPECT_EQ(exifText(jpegWithApp1(exifPayload(loop))), cp("Производитель камеры: Nikon\r\n"));

    // A sub-directory pointing back at the main directory.
    std::string selfNested = b.tiff({b.text(271, "Nikon"), b.longValue(34665, 8), b.longValue(34853, 8)});
    EXPECT_EQ(exifText(jpegWithApp1(exifPayload(selfNested))), cp("Производитель камеры: Nikon\r\n"));
}

TEST(ExifInfo, HostileOffsetsAndCounts)
{
    ExifBuilder b;
    // Values whose offset or count reach past the end of the file are skipped.
    ExifEntry farText{271, 2, 20, b.n(0x7FFFFFF0, 4)};
    ExifEntry hugeCount{272, 2, 0xFFFFFFFF, b.n(8, 4)};
    ExifEntry farRational{33434, 5, 1, b.n(0xFFFFFFF0, 4)};
    ExifEntry farShorts{274, 3, 100, b.n(0x10000000, 4)};
    // Type 11 is a type the reader does not show, so the entry is skipped.
    ExifEntry unknownType{306, 11, 1, b.n(1, 4)};
    // A zero count with inline bytes must still give no line.
    ExifEntry emptyCount{315, 2, 0, "abc"};
    ExifEntry farDirectory{34665, 4, 1, b.n(0xFFFFFFF0, 4)};
    std::string text = exifText(
        b, {farText, hugeCount, farRational, farShorts, unknownType, emptyCount, farDirectory, b.text(270, "kept")});
    // Only the well-formed description is left, and none of the bad entries ends the walk early.
    EXPECT_EQ(text, cp("Описание картинки: kept\r\n"));

    // 65 535 entries announced in a short block: the walk ends at the end of the file.
    std::string many = b.tiff({b.text(271, "Nikon")});
    // This overwrites the two-byte entry count at offset 8 of the block.
    many.replace(8, 2, b.n(65535, 2));
    EXPECT_EQ(exifText(jpegWithApp1(exifPayload(many))), cp("Производитель камеры: Nikon\r\n"));

    // Values longer than the 1 024-byte buffer are cut to it.
    std::string longText(3000, 'x');
    // 3 000 bytes are written and 1 024 come out.
    EXPECT_EQ(exifText(b, {b.text(270, longText)}), cp("Описание картинки: ") + std::string(1024, 'x') + "\r\n");
}
