/*
 * Tests the MP3 reader. It writes a tag section (title with duration, artist, album, year, genre,
 * track, comment), a blank line, then a frame section describing the first MPEG frame header it
 * accepts. writeMp3 builds each file from leading bytes, zero padding and an optional trailing
 * ID3v1 tag; it reuses one file name per directory, so cases overwrite each other in order.
 * frameLines and tagLines split the text at the blank line. Cases cover the frame header fields,
 * false syncs, duration formatting, ID3v2 tags both stepped over and used for fields, unreadable
 * paths, and files from an external encoder when one is installed.
 */
#include "extract/fixtures/mp3_fixture.h"
#include "extract/mp3_info.h"
#include "support/temp_dir.h"
#include "text/codepage.h"

#include "support/missing_tool.h"
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <filesystem>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// Expected texts are written here in UTF-8 and converted to Windows-1251, the encoding the
// reader's output is compared in.
std::string cp(const char* utf8) { return text::toCp1251(QString::fromUtf8(utf8)); }

// MPEG 1 Layer III at 128 kbit/s and 44 100 Hz, the default header: 417 bytes a frame.
const std::string kTwoFrames = mpegFrames({}, 417, 2);

// The file: leading bytes (frames), zeros up to `size`, then the tag.
std::string writeMp3(const TempDir& dir, const std::string& head, std::int64_t size, const std::string& tag = {})
{
    auto path = dir / "song.mp3";
    writeBytes(path, head);
    // resize_file cuts or zero-extends the file so that the total is exactly size once the tag is
    // added; a head longer than that is cut.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size - static_cast<std::int64_t>(tag.size())));
    if (!tag.empty()) {
        // The tag is added by reading the padded file back and writing it again with the tag on
        // the end.
        std::string all = readBytes(path) + tag;
        writeBytes(path, all);
    }
    // The stream starts with text the reader must replace: the exact comparisons in the tests
    // would fail if it were kept or appended to.
    std::string stream = "left over";
    EXPECT_TRUE(extract::readMP3Info(path, stream));
    return stream;
}

// The frame lines (9 to 16) of a text.
std::string frameLines(const std::string& text)
{
    auto empty = text.find("\r\n\r\n");
    // Adding 4 skips both CR LF pairs of the blank line; a text with no blank line gives an empty
    // string.
    return empty == std::string::npos ? std::string() : text.substr(empty + 4);
}

} // namespace

TEST(Mp3Info, TaggedFileGivesTheWholeText)
{
    TempDir dir;
    Id3v1 tag{"  Title with blanks  ", "Artist ", "Album", "2003", "Comment", 7, 147};
    // The two zero bytes before the frames are passed over by the sync search. 4 000 000 bytes at
    // 16 000 bytes a second is 250 s, shown as 04:10. The title loses blanks at both ends, but the
    // artist keeps its trailing blank. Genre 147 is Synthpop.
    std::string text = writeMp3(dir, "\0\0" + kTwoFrames, 4000000, id3v1Tag(tag));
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

    // Genre 0 is the first name in the list, Blues.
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
        std::size_t frameLength;
        const char* lines; // the frame lines
    };
    const Case cases[] = {
        {{2, 1, 10, 0, 1, 0, 0, 0},
         313,
         "Версия MPEG  2 (ISO/IEC 13818-3) \r\nLayer III\r\nБез контрольной суммы\r\n"
         "96 Кбит/сек\r\n22050 герц\r\nStereo\r\nCopyright: Нет\r\nКопия\r\n"},
        {{3, 2, 9, 1, 0, 2, 1, 1},
         480,
         "Версия MPEG 1 (ISO/IEC 11172-3) \r\nLayer II\r\n"
         "После заголовка следует 16-битная CRC\r\n160 Кбит/сек\r\n48000 герц\r\n"
         "Dual Channel\r\nCopyright: Да\r\nИсходный носитель\r\n"},
        {{0, 3, 14, 2, 1, 3, 0, 0},
         1536,
         "Версия MPEG 2.5 \r\nLayer I\r\nБез контрольной суммы\r\n256 Кбит/сек\r\n"
         "8000 герц\r\nMono\r\nCopyright: Нет\r\nКопия\r\n"},
        {{3, 3, 14, 2, 1, 3, 0, 0},
         672,
         "Версия MPEG 1 (ISO/IEC 11172-3) \r\nLayer I\r\nБез контрольной суммы\r\n"
         "448 Кбит/сек\r\n32000 герц\r\nMono\r\nCopyright: Нет\r\nКопия\r\n"},
    };
    TempDir dir;
    for (const Case& c : cases)
        EXPECT_EQ(frameLines(writeMp3(dir, mpegFrames(c.header, c.frameLength, 2), 5000)), cp(c.lines)) << c.lines;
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
    // The leading FF 1F starts like a sync but lacks the rest of it. Every bad header after it
    // must be refused before the real Layer II frames are found. The default bit-rate index is 160
    // kbit/s for Layer II, so they are 144 × 160 000 / 44 100 = 522 bytes long, rounded down.
    std::string head = std::string("\xFF\x1F", 2) + mpegFrameHeader(badLayer) + mpegFrameHeader(badVersion)
                       + mpegFrameHeader(freeFormat) + mpegFrameHeader(badBitRate) + mpegFrameHeader(badSampleRate)
                       + mpegFrames(real, 522, 2);
    EXPECT_NE(writeMp3(dir, head, 5000).find("Layer II\r\n"), std::string::npos);
}

TEST(Mp3Info, DurationsAndTheHourRule)
{
    struct Case {
        std::string frames;
        std::int64_t size;
        const char* duration;
    };
    const std::string mpeg2Low = mpegFrames({2, 1, 1, 0}, 26, 2); // 8 kbit/s: 1 000 bytes a second
    // At 1 000 bytes a second, 225 000 bytes is 225 s, shown as 03:45. 3 725 000 bytes is 3 725 s,
    // over an hour, so hours appear: 01:02:05. 3 599 999 bytes falls just short of an hour and
    // stays in minutes as 59:59.
    const Case cases[] = {
        {kTwoFrames, 4000000, "(04:10)"},
        {mpeg2Low, 225000, "(03:45)"},
        {mpeg2Low, 3725000, "(01:02:05)"},
        {mpeg2Low, 3599999, "(59:59)"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::string text = writeMp3(dir, c.frames, c.size);
        // With no tag the title is empty, so the line is the label, two blanks and the duration.
        EXPECT_EQ(text.substr(0, text.find("\r\n")), cp("Название:  ") + c.duration) << c.size;
    }
}

TEST(Mp3Info, NoTagAndNoFrameStillGiveTheText)
{
    // The frame section is still written when no header was accepted, with every field at its zero
    // setting, and the duration is 00:00.
    const std::string zeroText = cp("Название:  (00:00)\r\nИсполнитель: \r\nАльбом: \r\nГод: \r\nКомментарии: \r\n\r\n"
                                    "Версия MPEG 2.5 \r\n\r\nПосле заголовка следует 16-битная CRC\r\n0 Кбит/сек\r\n"
                                    "0 герц\r\nStereo\r\nCopyright: Нет\r\nКопия\r\n");
    TempDir dir;
    EXPECT_EQ(writeMp3(dir, "", 0), zeroText);
    // Files of 0 and 5 bytes give the same text, so a file too short to search is not an error.
    EXPECT_EQ(writeMp3(dir, "", 5), zeroText);
    // A frame header in the last five bytes of the searched 8 096 is not accepted.
    EXPECT_EQ(writeMp3(dir, std::string(8091, '\0') + kTwoFrames, 20000), zeroText);
    // A lone frame header is a false sync: no frame follows where it says.
    EXPECT_EQ(writeMp3(dir, mpegFrameHeader({}), 20000), zeroText);
}

TEST(Mp3Info, FramesAreSoughtAfterAnId3v2Tag)
{
    // A false sync inside the tag (Layer I, CRC) stands where a real frame would not
    // follow; the tag, 9 000 bytes long, is stepped over by its size.
    FrameHeader layerOne{3, 3, 1, 0, 0};
    // The body is 2 + 4 + 8 994 = 9 000 bytes; with the tag's 10-byte header that makes the 9 010
    // bytes added to the size below.
    std::string body = "\0\0" + mpegFrameHeader(layerOne) + std::string(8994, '\0');
    std::string tagged = id3v2Tag(3, body) + kTwoFrames;
    TempDir dir;
    std::string text = writeMp3(dir, tagged, 9010 + 48000);
    EXPECT_NE(frameLines(text).find(cp("Layer III\r\nБез контрольной суммы\r\n128 ")), std::string::npos) << text;
    // The duration counts the audio, not the tag: 48 000 bytes at 128 kbit/s.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), cp("Название:  (00:03)"));
    // Version 2.4 with a footer: ten bytes more to step over.
    std::string footed = id3v2Tag(4, std::string(100, '\0'), 0x10) + "3DI" + std::string(7, '\0') + kTwoFrames;
    EXPECT_NE(writeMp3(dir, footed, 20000).find("Layer III\r\n"), std::string::npos);
}

TEST(Mp3Info, UnreadableFilesGiveNothing)
{
    TempDir dir;
    std::string stream = "kept";
    EXPECT_FALSE(extract::readMP3Info(dir / "missing.mp3", stream));
    // A directory cannot be read as a file, so it also gives false.
    EXPECT_FALSE(extract::readMP3Info(dir.path(), stream)); // a folder
    EXPECT_EQ(stream, "kept");
}

TEST(Mp3Info, AFrameLongerThanTheFileIsNoFrame)
{
    // A header whose frame would run past the end of a six-byte file.
    TempDir dir;
    writeBytes(dir / "short.mp3", std::string("\xFF\xFF\x21\x2E\xFF\x97", 6));
    std::string stream;
    // Only the absence of an exception is checked; the return value and the text are left
    // unchecked.
    EXPECT_NO_THROW(static_cast<void>(extract::readMP3Info(dir / "short.mp3", stream)));
}

namespace {

// ID3v2 frames: 2.2 has three-letter ids and sizes; 2.3 four and plain sizes; 2.4
// sync-safe sizes.
std::string frame22(const std::string& id, const std::string& data)
{
    // Three big-endian size bytes follow the three-letter id, with no flag bytes.
    std::string out = id;
    for (int shift : {16, 8, 0})
        out += static_cast<char>((data.size() >> shift) & 0xFF);
    return out + data;
}

std::string frame23(const std::string& id, const std::string& data)
{
    // Four big-endian size bytes follow the id, then two zero flag bytes.
    std::string out = id;
    for (int shift : {24, 16, 8, 0})
        out += static_cast<char>((data.size() >> shift) & 0xFF);
    return out + std::string(2, '\0') + data;
}

std::string frame24(const std::string& id, const std::string& data)
{
    // Each size byte carries seven bits, so none reaches 0x80; for example, a 200-byte frame gets
    // 00 00 01 48.
    std::string out = id;
    for (int shift : {21, 14, 7, 0})
        out += static_cast<char>((data.size() >> shift) & 0x7F);
    return out + std::string(2, '\0') + data;
}

std::string utf16le(const std::u16string& text)
{
    // The FF FE byte-order mark comes first, as frames with encoding byte 1 require, and each unit
    // is written low byte first.
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

std::string utf16be(const std::u16string& text)
{
    // No byte-order mark is written: encoding byte 2 means big-endian UTF-16 without one.
    std::string out;
    for (char16_t c : text) {
        out += static_cast<char>(c >> 8);
        out += static_cast<char>(c & 0xFF);
    }
    return out;
}

// The tag lines (1 to 7) of a text.
std::string tagLines(const std::string& text) { return text.substr(0, text.find("\r\n\r\n") + 2); }

} // namespace

TEST(Mp3Info, Id3v2FieldsStandInForAMissingId3v1Tag)
{
    struct Case {
        const char* what;
        std::string tag;
        const char* lines;
    };
    // Each text frame starts with an encoding byte: 0 Latin-1, 1 UTF-16 with BOM, 2 UTF-16BE, 3
    // UTF-8. Literals are split after hex escapes so that following letters such as "Caf" are not
    // read as more hex digits. The é has no Windows-1251 form and shows as '?'. The recording time
    // gives only its year, "(17)" and "rock" both give Rock, "3/12" shows as 3, and the COMM with
    // an empty description beats the iTunNORM one. CR and LF become blanks.
    const Case cases[] = {
        {"2.4: UTF-8, UTF-16 with BOM, Latin-1, UTF-16BE; recording time; numbered genre",
         id3v2Tag(4, frame24("TIT2", "\x03"
                                     "Песня")
                         + frame24("TPE1", "\x01" + utf16le(u"Артист"))
                         + frame24("TALB", std::string("\x00"
                                                       "Caf\xE9",
                                                       5))
                         + frame24("TDRC", "\x03"
                                           "2004-05-01")
                         + frame24("COMM", "\x02"
                                           "eng"
                                               + std::string(2, '\0') + utf16be(u"Привет"))
                         + frame24("TCON", "\x03(17)")
                         + frame24("TRCK", "\x03"
                                           "3/12")),
         "Название: Песня (00:00)\r\nИсполнитель: Артист\r\nАльбом: Caf?\r\nГод: 2004\r\nСтиль: Rock\r\n"
         "Трэк #: 3\r\nКомментарии: Привет\r\n"},
        {"2.3: a named genre; the comment without a description wins",
         id3v2Tag(3, frame23("TIT2", "\x01" + utf16le(u"Заглавие"))
                         + frame23("TYER", std::string("\x00"
                                                       "1999",
                                                       5))
                         + frame23("COMM", std::string("\x00"
                                                       "engiTunNORM\x00"
                                                       "0000",
                                                       17))
                         + frame23("COMM", std::string("\x00"
                                                       "eng\x00"
                                                       "plain",
                                                       10))
                         + frame23("TCON", std::string("\x00"
                                                       "rock",
                                                       5))),
         "Название: Заглавие (00:00)\r\nИсполнитель: \r\nАльбом: \r\nГод: 1999\r\nСтиль: Rock\r\n"
         "Комментарии: plain\r\n"},
        {"2.2: three-letter frames",
         id3v2Tag(2, frame22("TT2", std::string("\x00"
                                                "Old",
                                                4))
                         + frame22("TP1", std::string("\x00"
                                                      "Band",
                                                      5))
                         + frame22("TAL", std::string("\x00"
                                                      "LP",
                                                      3))
                         + frame22("TYE", std::string("\x00"
                                                      "1987",
                                                      5))
                         + frame22("TCO", std::string("\x00(0)", 4))
                         + frame22("TRK", std::string("\x00"
                                                      "7",
                                                      2))
                         + frame22("COM", std::string("\x00"
                                                      "eng\x00"
                                                      "c",
                                                      6))),
         "Название: Old (00:00)\r\nИсполнитель: Band\r\nАльбом: LP\r\nГод: 1987\r\nСтиль: Blues\r\nТрэк #: 7\r\n"
         "Комментарии: c\r\n"},
        {"a line break in a field stays on its line; a size past the tag ends the frames",
         id3v2Tag(3, frame23("TIT2", std::string("\x00"
                                                 "a\r\nb",
                                                 5))
                         + std::string("TPE1\x7F\0\0\0\0\0x", 11)),
         "Название: a  b (00:00)\r\nИсполнитель: \r\nАльбом: \r\nГод: \r\nКомментарии: \r\n"},
    };
    TempDir dir;
    for (const Case& c : cases)
        EXPECT_EQ(tagLines(writeMp3(dir, c.tag, 2000)), cp(c.lines)) << c.what;

    // An ID3v1 tag, when there is one, is what the fields come from.
    Id3v1 v1{"From v1", "", "", "", "", 0, 255};
    // This is the first case's ID3v2 tag plus an ID3v1 tag at the end; the title must come from
    // ID3v1.
    std::string text = writeMp3(dir, cases[0].tag, 2000, id3v1Tag(v1));
    EXPECT_EQ(text.substr(0, text.find("\r\n")), cp("Название: From v1 (00:00)"));
}

namespace {

// Three seconds of a 440 Hz tone: a WAV file of 16-bit mono samples at 44 100 Hz.
void writeTone(const std::filesystem::path& path)
{
    // A 44-byte WAV header: the RIFF size is 36 plus the data bytes, then format 1, one channel,
    // 44 100 Hz, a byte rate of 44 100 × 2, block align 2 and 16 bits.
    constexpr std::uint32_t kRate = 44100, kSamples = 3 * kRate;
    // Writes value in width bytes, low byte first.
    auto put = [](std::string& out, std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    std::string wav = "RIFF";
    put(wav, 36 + kSamples * 2, 4);
    wav += "WAVEfmt ";
    put(wav, 16, 4);
    put(wav, 1, 2);
    put(wav, 1, 2);
    put(wav, kRate, 4);
    put(wav, kRate * 2, 4);
    put(wav, 2, 2);
    put(wav, 16, 2);
    wav += "data";
    put(wav, kSamples * 2, 4);
    for (std::uint32_t i = 0; i < kSamples; ++i)
        put(wav, static_cast<std::uint16_t>(std::lround(8000 * std::sin(i * 2 * M_PI * 440 / kRate))), 2);
    writeBytes(path, wav);
}

} // namespace

TEST(Mp3Info, FilesMadeByLame)
{
    const QString lame = QStandardPaths::findExecutable("lame");
    // When the encoder is not found on the path, MISSING_TOOL handles the test.
    if (lame.isEmpty())
        MISSING_TOOL("lame");
    TempDir dir;
    writeTone(dir / "tone.wav");
    const QStringList tags = {"--tt", "Песня", "--ta", "Artist", "--tl", "Album",
                              "--ty", "2004",  "--tn", "5",      "--tg", "Rock"};
    struct Case {
        const char* what;
        QStringList options;
        const char* rate;
        bool tagged;
    };
    // A null rate means no bit-rate line is checked; the VBR cases use one.
    const Case cases[] = {
        {"CBR with an ID3v2 tag only", QStringList{"-b", "128", "--id3v2-only"} + tags, "128", true},
        {"VBR with an ID3v2 tag only", QStringList{"-V", "4", "--id3v2-only"} + tags, nullptr, true},
        {"CBR without tags", {"-b", "128"}, "128", false},
        {"VBR without tags", {"-V", "4"}, nullptr, false},
    };
    for (const Case& c : cases) {
        const auto mp3 = dir / "song.mp3";
        // The old file is removed first so a failed run cannot leave the previous case's output to
        // be read.
        std::filesystem::remove(mp3);
        QProcess run;
        run.start(lame, QStringList{"--quiet"} + c.options
                            + QStringList{QString::fromStdString((dir / "tone.wav").string()),
                                          QString::fromStdString(mp3.string())});
        // The encoder gets 60 s; a timeout or a non-zero exit stops the whole test here.
        ASSERT_TRUE(run.waitForFinished(60000) && run.exitCode() == 0) << c.what;
        std::string text;
        ASSERT_TRUE(extract::readMP3Info(mp3, text)) << c.what;
        // The tone lasts three seconds, so every case must show 00:03; untagged files have an
        // empty title.
        const std::string title = c.tagged ? "Название: Песня (00:03)" : "Название:  (00:03)";
        EXPECT_EQ(text.substr(0, text.find("\r\n")), cp(title.c_str())) << c.what;
        EXPECT_NE(text.find(cp("Версия MPEG 1 (ISO/IEC 11172-3) \r\nLayer III\r\nБез контрольной суммы\r\n")),
                  std::string::npos)
            << c.what << "\n"
            << text;
        EXPECT_NE(text.find(cp("44100 герц")), std::string::npos) << c.what;
        if (c.rate) {
            EXPECT_NE(text.find(std::string(c.rate) + cp(" Кбит/сек")), std::string::npos) << c.what;
        }
        if (c.tagged) {
            EXPECT_NE(text.find(cp("Исполнитель: Artist\r\nАльбом: Album\r\nГод: 2004\r\nСтиль: Rock\r\n"
                                   "Трэк #: 5\r\n")),
                      std::string::npos)
                << c.what << "\n"
                << text;
        }
    }
}
