#include "extract/fixtures/mp3_fixture.h"
#include "extract/mp3_info.h"
#include "support/temp_dir.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

std::string cp(const char* utf8) { return text::toCp1251(QString::fromUtf8(utf8)); }

// The file: optional leading bytes, a frame header, zeros up to `size`, then the tag.
std::string writeMp3(const TempDir& dir, const std::string& head, std::int64_t size, const std::string& tag = {})
{
    auto path = dir / "song.mp3";
    writeBytes(path, head);
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size - static_cast<std::int64_t>(tag.size())));
    if (!tag.empty()) {
        std::string all = readBytes(path) + tag;
        writeBytes(path, all);
    }
    std::string stream = "left over";
    EXPECT_TRUE(extract::ReadMP3Info(path, stream));
    return stream;
}

// The frame lines (9 to 16) of a text.
std::string frameLines(const std::string& text)
{
    auto empty = text.find("\r\n\r\n");
    return empty == std::string::npos ? std::string() : text.substr(empty + 4);
}

} // namespace

TEST(Mp3Info, TaggedFileGivesTheWholeText)
{
    TempDir dir;
    Id3v1 tag{"  Title with blanks  ", "Artist ", "Album", "2003", "Comment", 7, 147};
    std::string text = writeMp3(dir, "\0\0" + mpegFrameHeader({}), 4000000, id3v1Tag(tag));
    EXPECT_EQ(text, cp("Название: Title with blanks (04:10)\r\n"
                       "Исполнитель: Artist \r\n"
                       "Альбом: Album\r\n"
                       "Год: 2003\r\n"
                       "Стиль: Synthpop\r\n"
                       "Трэк #: 7\r\n"
                       "Комментарии: Comment\r\n"
                       "\r\n"
                       "Версия MPEG 1 (ISO/IEC 11172-3) \r\n"
                       "Layer III\r\n"
                       "Без контрольной суммы\r\n"
                       "128 Кбит/сек\r\n"
                       "44100 герц\r\n"
                       "Joint Stereo\r\n"
                       "Copyright: Нет\r\n"
                       "Исходный носитель\r\n"));
}

TEST(Mp3Info, TagVersionsAndGenres)
{
    TempDir dir;
    // Version 1.0: byte 125 is the comment's 29th byte, so there is no track.
    Id3v1 old{"T", "A", "B", "1999", "12345678901234567890123456789", 0, 255};
    std::string text = writeMp3(dir, mpegFrameHeader({}), 10000, id3v1Tag(old));
    EXPECT_NE(text.find(cp("Комментарии: 12345678901234567890123456789\r\n")), std::string::npos);
    EXPECT_EQ(text.find(cp("Трэк")), std::string::npos);
    EXPECT_EQ(text.find(cp("Стиль")), std::string::npos);

    Id3v1 first{"T", "A", "B", "1999", "c", 0, 0};
    text = writeMp3(dir, mpegFrameHeader({}), 10000, id3v1Tag(first));
    EXPECT_NE(text.find(cp("Стиль: Blues\r\n")), std::string::npos);
    EXPECT_EQ(text.find(cp("Трэк")), std::string::npos); // track 0 means none
    EXPECT_NE(text.find(cp("Комментарии: c\r\n")), std::string::npos);

    // Tag bytes stay as stored (Windows-1251 here) and stop at the first zero byte.
    Id3v1 cyrillic{"\xCF\xE5\xF1\xED\xFF", std::string("Ab\0cd", 5), "", "", "", 1, 136};
    text = writeMp3(dir, mpegFrameHeader({}), 10000, id3v1Tag(cyrillic));
    EXPECT_NE(text.find(cp("Название: ") + "\xCF\xE5\xF1\xED\xFF ("), std::string::npos);
    EXPECT_NE(text.find(cp("Исполнитель: Ab\r\n")), std::string::npos);
    EXPECT_NE(text.find(cp("Стиль: Christian Gangs\r\n")), std::string::npos);
}

TEST(Mp3Info, FrameFieldsByVersionLayerAndIndex)
{
    struct Case {
        FrameHeader header;
        const char* lines; // the frame lines
    };
    const Case cases[] = {
        {{2, 1, 10, 0, 1, 0, 0, 0}, "Версия MPEG  2 (ISO/IEC 13818-3) \r\nLayer III\r\nБез контрольной суммы\r\n"
                                    "96 Кбит/сек\r\n22050 герц\r\nStereo\r\nCopyright: Нет\r\nКопия\r\n"},
        {{3, 2, 9, 1, 0, 2, 1, 1}, "Версия MPEG 1 (ISO/IEC 11172-3) \r\nLayer II\r\n"
                                   "После заголовка следует 16-битная CRC\r\n160 Кбит/сек\r\n48000 герц\r\n"
                                   "Dual Channel\r\nCopyright: Да\r\nИсходный носитель\r\n"},
        {{0, 3, 14, 2, 1, 3, 0, 0}, "Версия MPEG 2.5 \r\nLayer I\r\nБез контрольной суммы\r\n256 Кбит/сек\r\n"
                                    "8000 герц\r\nMono\r\nCopyright: Нет\r\nКопия\r\n"},
        {{3, 3, 14, 2, 1, 3, 0, 0}, "Версия MPEG 1 (ISO/IEC 11172-3) \r\nLayer I\r\nБез контрольной суммы\r\n"
                                    "448 Кбит/сек\r\n32000 герц\r\nMono\r\nCopyright: Нет\r\nКопия\r\n"},
    };
    TempDir dir;
    for (const Case& c : cases)
        EXPECT_EQ(frameLines(writeMp3(dir, mpegFrameHeader(c.header), 5000)), cp(c.lines)) << c.lines;
}

TEST(Mp3Info, FalseSyncsAreSkipped)
{
    // Each of these fails one condition of a frame header; the real one follows.
    FrameHeader badLayer;
    badLayer.layerBits = 0;
    FrameHeader badVersion;
    badVersion.versionBits = 1;
    FrameHeader freeFormat;
    freeFormat.bitRateIndex = 0;
    FrameHeader badBitRate;
    badBitRate.bitRateIndex = 15;
    FrameHeader badSampleRate;
    badSampleRate.sampleRateIndex = 3;
    FrameHeader real;
    real.layerBits = 2;
    TempDir dir;
    std::string head = std::string("\xFF\x1F", 2) + mpegFrameHeader(badLayer) + mpegFrameHeader(badVersion)
        + mpegFrameHeader(freeFormat) + mpegFrameHeader(badBitRate) + mpegFrameHeader(badSampleRate)
        + mpegFrameHeader(real);
    EXPECT_NE(writeMp3(dir, head, 5000).find("Layer II\r\n"), std::string::npos);
}

TEST(Mp3Info, DurationsAndTheHourRule)
{
    struct Case {
        FrameHeader header;
        std::int64_t size;
        const char* duration;
    };
    FrameHeader mpeg2Low{2, 1, 1, 0}; // 8 kbit/s: 1 000 bytes a second
    const Case cases[] = {
        {{}, 4000000, "(04:10)"},
        {mpeg2Low, 225000, "(03:45)"},
        {mpeg2Low, 3725000, "(01:02:05)"},
        {mpeg2Low, 3599999, "(59:59)"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::string text = writeMp3(dir, mpegFrameHeader(c.header), c.size);
        EXPECT_EQ(text.substr(0, text.find("\r\n")), cp("Название:  ") + c.duration) << c.size;
    }
}

TEST(Mp3Info, NoTagAndNoFrameStillGiveTheText)
{
    const std::string zeroText = cp("Название:  (00:00)\r\nИсполнитель: \r\nАльбом: \r\nГод: \r\nКомментарии: \r\n\r\n"
                                    "Версия MPEG 2.5 \r\n\r\nПосле заголовка следует 16-битная CRC\r\n0 Кбит/сек\r\n"
                                    "0 герц\r\nStereo\r\nCopyright: Нет\r\nКопия\r\n");
    TempDir dir;
    EXPECT_EQ(writeMp3(dir, "", 0), zeroText);
    EXPECT_EQ(writeMp3(dir, "", 5), zeroText);
    // A frame header in the last five bytes of the searched 8 096 is not accepted.
    EXPECT_EQ(writeMp3(dir, std::string(8091, '\0') + mpegFrameHeader({}), 20000), zeroText);
    // An ID3 version 2 tag larger than the searched bytes hides the first frame.
    std::string id3v2 = "ID3\x03" + std::string(9000, '\0') + mpegFrameHeader({});
    EXPECT_EQ(writeMp3(dir, id3v2, 20000), zeroText);
}

TEST(Mp3Info, UnreadableFilesGiveNothing)
{
    TempDir dir;
    std::string stream = "kept";
    EXPECT_FALSE(extract::ReadMP3Info(dir / "missing.mp3", stream));
    EXPECT_FALSE(extract::ReadMP3Info(dir.path(), stream)); // a folder
    EXPECT_EQ(stream, "kept");
}
