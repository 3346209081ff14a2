/*
 * Tests readAVIInfo on headers built by aviHeader. For a well-formed AVI the reader returns true
 * and replaces the stream with the frame size and an hours:minutes:seconds duration in CP1251. For
 * every malformed or foreign input listed, it returns false and leaves the stream as it was.
 */
#include "extract/avi_info.h"
#include "extract/fixtures/avi_fixture.h"
#include "support/temp_dir.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// The expected texts are UTF-8 literals, converted here so they compare byte for byte with the
// reader's CP1251 output.
std::string cp(const char* utf8) { return text::toCp1251(QString::fromUtf8(utf8)); }

} // namespace

TEST(AviInfo, SizeAndDuration)
{
    struct Case {
        AviHeader header;
        const char* text;
    };
    // The first two header values multiply to microseconds: 33367 × 107892 = 3,600,032,364, just
    // over an hour, so the output shows 01:00:00. In the third case, 4e9 × 4e9 µs is 4444444444
    // hours 26 minutes 40 seconds.
    const Case cases[] = {
        {{}, "Разрешение: 640 x 480\r\nДлительность: 00:01:00\r\n"},
        {{33367, 107892, 720, 576}, "Разрешение: 720 x 576\r\nДлительность: 01:00:00\r\n"},
        // The product overflows 32 bits; hours above 99 keep their digits.
        {{4000000000u, 4000000000u, 4294967295u, 1},
         "Разрешение: 4294967295 x 1\r\nДлительность: 4444444444:26:40\r\n"},
        {{0, 0, 0, 0}, "Разрешение: 0 x 0\r\nДлительность: 00:00:00\r\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        writeBytes(dir / "movie.avi", aviHeader(c.header) + "LIST....movi");
        // Pre-filled, so the test shows the reader replaces the text rather than appending to it.
        std::string stream = "left over";
        ASSERT_TRUE(extract::readAVIInfo(dir / "movie.avi", stream));
        EXPECT_EQ(stream, cp(c.text));
    }
}

TEST(AviInfo, OtherFilesGiveNothing)
{
    AviHeader wave;
    wave.formType = "WAVE";
    AviHeader movieListFirst;
    movieListFirst.listType = "movi";
    AviHeader lowerCase;
    lowerCase.listType = "HDRL";
    std::string riffLower = aviHeader({});
    riffLower.replace(0, 4, "riff");
    std::string otherChunk = aviHeader({});
    otherChunk.replace(24, 4, "strh");
    // In order: a WAVE form, a movi list first, an upper-case HDRL, a lower-case riff, the chunk
    // id at offset 24 changed to strh, a header cut to 87 bytes, an empty file, and a bare RIFF.
    const std::string files[] = {
        aviHeader(wave),
        aviHeader(movieListFirst),
        aviHeader(lowerCase),
        riffLower,
        otherChunk,
        aviHeader({}).substr(0, 87),
        "",
        "RIFF",
    };
    TempDir dir;
    for (const std::string& bytes : files) {
        writeBytes(dir / "x.avi", bytes);
        std::string stream = "kept";
        // The file size identifies which case failed.
        EXPECT_FALSE(extract::readAVIInfo(dir / "x.avi", stream)) << bytes.size();
        EXPECT_EQ(stream, "kept");
    }
    std::string stream;
    EXPECT_FALSE(extract::readAVIInfo(dir / "missing.avi", stream));
}
