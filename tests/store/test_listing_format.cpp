/*
 * Tests the listing text format and its readers. The append functions write folder lines (level,
 * backslash, name, then star-separated date and size, an archive's name ending in "|") and file
 * lines (name*size*date), each ending in CR LF. The split functions and parseListingSize take
 * those lines apart. ListingReader yields each trimmed line with the byte offset of its start,
 * whatever the line ends and however lines fall against read boundaries. ListingPieces gives the
 * same line at a known offset. scanListingLine and countByte must agree with the plain rules, and
 * a file cut short or changing while it is read must fail instead of giving out torn lines.
 */
#include "store/listing_format.h"
#include "store/listing_pieces.h"
#include "store/listing_reader.h"
#include "store/listing_scan.h"
#include "text/byte_scan.h"
#include "text/datetime.h"
#include "text/fields.h"

#include "listing_fixture.h"

#include <gtest/gtest.h>

#include <vector>

#include <unistd.h>

using namespace verolith;
using namespace verolith::store;
using testsupport::TempDir;

namespace {

double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    // value() throws if the date cannot be encoded, so a bad date in a test fails loudly.
    return text::encodeDateTime({y, mo, d, h, mi, s, 0}).value();
}

struct ReadLine {
    std::string text;
    std::int64_t offset;
    friend bool operator==(const ReadLine&, const ReadLine&) = default;
    // gtest uses PrintTo to show a ReadLine when a comparison fails.
    friend void PrintTo(const ReadLine& l, std::ostream* os) { *os << l.offset << ":\"" << l.text << '"'; }
};

std::vector<ReadLine> readRest(ListingReader& reader)
{
    std::vector<ReadLine> lines;
    std::string_view text;
    std::int64_t offset = 0;
    // The offset of each line is the byte position in the file where that line starts.
    while (reader.next(text, offset))
        lines.push_back({std::string(text), offset});
    return lines;
}

std::vector<ReadLine> readAll(const std::filesystem::path& path)
{
    ListingReader reader(path);
    return readRest(reader);
}

} // namespace

TEST(ListingFormat, WritersGiveTheStoredLinesByteForByte)
{
    std::string out;
    // The root folder line is at level 0, with date 0.0.
    appendFolderLine(out, 0, "E:", 0.0, 1750);
    appendFolderLine(out, 1, "DOCS", at(2004, 2, 1, 10, 15), 1750);
    appendFileLine(out, "readme.txt", 250, at(2004, 2, 1, 10, 15));
    appendArchiveFolderLine(out, 2, "pack.zip", at(2004, 2, 1, 10, 15), 1500);
    appendFileLine(out, "a.txt", 3000, at(2004, 1, 15, 9));
    EXPECT_EQ(out, testsupport::kExampleListing);

    out.clear();
    appendFileLine(out, "big.iso", 5'000'000'000LL, at(2020, 3, 4));
    // A size beyond 32 bits is written in full, and a date with no time of day is written as the
    // date alone.
    EXPECT_EQ(out, "big.iso*5000000000*04.03.2020\r\n");
}

TEST(ListingFormat, FolderLineFields)
{
    struct Case {
        std::string_view line;
        int level;
        std::string_view name;
        bool archive;
        std::string_view date, size;
    };
    // A level that is not a number, or is outside 0 to 255, reads as 255.
    const Case cases[] = {
        {"1\\DOCS*01.02.2004 10:15:00*1750", 1, "DOCS", false, "01.02.2004 10:15:00", "1750"},
        {"2\\pack.zip|*01.02.2004*1500", 2, "pack.zip|", true, "01.02.2004", "1500"},
        {"1\\*01.02.2004*0", 1, "", false, "01.02.2004", "0"},
        {"3\\|*01.02.2004*0", 3, "|", true, "01.02.2004", "0"},
        {"254\\deep*x*1*extra", 254, "deep", false, "x", "1"},
        {"255\\a*d*1", 255, "a", false, "d", "1"},
        {"256\\a*d*1", 255, "a", false, "d", "1"}, // not wrapped round to level 0
        {"-1\\a*d*1", 255, "a", false, "d", "1"},
        {"x\\a*d*1", 255, "a", false, "d", "1"},
        {"\\a*d*1", 255, "a", false, "d", "1"},
        {"1\\NoStar", 1, "NoStar", false, "", ""},
        {"1\\a|b*d*1", 1, "a|b", false, "d", "1"}, // the marker counts only before "*"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(isFolderLine(c.line));
        FolderLineFields f = splitFolderLine(c.line);
        EXPECT_EQ(f.level, c.level);
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.isArchive(), c.archive);
        EXPECT_EQ(f.dateText, c.date);
        EXPECT_EQ(f.sizeText, c.size);
    }
    // bareName drops the archive marker from the name.
    EXPECT_EQ(splitFolderLine("2\\pack.zip|*d*1").bareName(), "pack.zip");
    EXPECT_FALSE(isFolderLine("readme.txt*250*01.02.2004"));
}

TEST(ListingFormat, FileLineFieldsAndSizes)
{
    FileLineFields f = splitFileLine("a.txt*3000*15.01.2004 9:00:00*more");
    EXPECT_EQ(f.name, "a.txt");
    EXPECT_EQ(f.sizeText, "3000");
    EXPECT_EQ(f.dateText, "15.01.2004 9:00:00");
    f = splitFileLine("lonely");
    EXPECT_EQ(f.name, "lonely");
    EXPECT_EQ(f.sizeText, "");
    EXPECT_EQ(f.dateText, "");

    struct Size {
        std::string_view text;
        std::int64_t value;
    };
    const Size sizes[] = {
        {"3000000000", 3'000'000'000LL},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", 0},
        {"12abc", 0},
        {"", 0},
        {"1.5", 0},
    };
    for (const Size& s : sizes)
        EXPECT_EQ(parseListingSize(s.text), s.value) << s.text;
}

// Lines around the size the reader once read at a time: such boundaries must not show.
constexpr size_t kOldChunkBytes = 256 * 1024;

TEST(ListingReader, LineEndsOffsetsAndWholeLines)
{
    TempDir dir;
    auto path = dir / "l";
    std::string longLine = "  " + std::string(10'000, 'n') + "*1*01.01.2000";
    testsupport::writeBytes(path, "a\r\nb\nc\rd\r\n\r\n  e \t\r\n" + longLine + "\r\nlast");
    // Offsets: "a\r\n" is 3 bytes, so "b" is at 3; "b\n" puts "c" at 5; "c\r" puts "d" at 7;
    // "d\r\n" puts the empty line at 10; "\r\n" puts "  e" at 12; its 7 bytes put the long line at
    // 19.
    std::vector<ReadLine> expected = {
        {"a", 0},
        {"b", 3},
        {"c", 5},
        {"d", 7},
        {"", 10},
        {"e", 12},
        {longLine.substr(2), 19}, // whole, trimmed
        {"last", 19 + static_cast<std::int64_t>(longLine.size()) + 2},
    };
    EXPECT_EQ(readAll(path), expected);
}

TEST(ListingReader, CrLfSplitBetweenChunksIsOneLineEnd)
{
    TempDir dir;
    auto path = dir / "l";
    // Put CR as the last byte of the first chunk and a line across the second boundary.
    const size_t chunk = kOldChunkBytes;
    std::string first(chunk - 1, 'x');
    std::string bytes = first + "\r\n" + "short\r\n";
    bytes += std::string(100, 'y') + "\r\n" + std::string(chunk - 50, 'z') + "\r\n" + "tail*1*x";
    testsupport::writeBytes(path, bytes);

    auto lines = readAll(path);
    ASSERT_EQ(lines.size(), 5u);
    // The first line has chunk − 1 bytes, so its CR is at chunk − 1 and its LF at chunk, and
    // "short" starts at chunk + 1; "short\r\n" is 7 bytes, so the next line starts at chunk + 8.
    EXPECT_EQ(lines[1], (ReadLine{"short", static_cast<std::int64_t>(chunk + 1)}));
    EXPECT_EQ(lines[2].offset, static_cast<std::int64_t>(chunk + 8));
    EXPECT_EQ(lines[4], (ReadLine{"tail*1*x", static_cast<std::int64_t>(bytes.size() - 8)}));
}

TEST(ListingReader, LineEndsAtTheChunkBoundary)
{
    const size_t chunk = kOldChunkBytes;
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Lines are read whole, however long, also across chunks.
    const std::string head(chunk - 1, 'x');
    const std::string across(chunk - 2, 'x');
    const std::string huge(2 * chunk + 7, 'y');
    // Each case puts a line end just before, on or across a multiple of kOldChunkBytes.
    const std::vector<Case> cases = {
        {"lone CR last in the chunk", head + "\rnext\r\n", {head, "next"}},
        {"lone CR ends the file there", head + "\r", {head}},
        {"CR LF pair ends the file", head + "\r\n", {head}},
        {"LF last in the chunk", head + "\nnext", {head, "next"}},
        {"line across the boundary ends with a lone CR", across + "ab\rc", {across + "ab", "c"}},
        {"empty line opens the next chunk", head + "\r\n\r\nz", {head, "", "z"}},
        {"line over three chunks", huge + "\r\nz", {huge, "z"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        testsupport::writeBytes(dir / "l", c.bytes);
        std::vector<std::string> got;
        for (const ReadLine& line : readAll(dir / "l"))
            got.push_back(line.text);
        EXPECT_EQ(got, c.lines) << c.what;
    }
}

TEST(ListingReader, MissingFileIsNotOpen)
{
    TempDir dir;
    ListingReader reader(dir / "none");
    std::string_view line;
    std::int64_t offset;
    EXPECT_FALSE(reader.isOpen());
    EXPECT_FALSE(reader.next(line, offset));
}

TEST(ListingLineScan, AgreesWithTheFieldRules)
{
    // Star, backslash and line end on both sides of the 16-byte steps, and bytes after
    // the end that must not count.
    const std::string pad(20, 'n');
    // Each text sets a star, a backslash or a line end on either side of a 16-byte step; bytes
    // after the line end must not count.
    const std::vector<std::string> texts = {
        "",
        "a*1*2",
        pad + "*1*2",
        "1\\" + pad + "*d*1",
        pad + pad + "\\x",
        "name\r\\after*end",
        pad + "\n*",
        "no fields at all, but longer than sixteen",
        "*",
        "\\",
        std::string(15, 'x') + "\r\n" + pad,
        std::string(16, 'x') + "*" + pad + "\\",
    };
    for (const std::string& text : texts) {
        // The expected end is the first CR or LF, or the text's size when it has neither.
        const size_t end = std::min(text.find_first_of("\r\n"), text.size());
        const std::string_view line = std::string_view(text).substr(0, end);
        const LineScan scan = scanListingLine(text.data(), text.size(), 0);
        EXPECT_EQ(scan.end, end) << text;
        // When the line has no star, firstStar equals the line's length.
        EXPECT_EQ(scan.firstStar, std::min(line.find('*'), line.size())) << text;
        EXPECT_EQ(scan.folder, isFolderLine(line)) << text;
    }
}

TEST(ByteCount, CountsEveryHitAcrossLongRuns)
{
    // Runs long enough for the lane sums to be emptied several times.
    for (size_t size : {0u, 15u, 16u, 17u, 4095u, 4096u, 4080u * 3 + 5})
        for (size_t every : {1u, 3u, 100u}) {
            std::string bytes(size, 'x');
            size_t expected = 0;
            // The count is the number of hit positions 0, every, 2 × every, and so on: size 17
            // with every 3 gives 6 (0, 3, 6, 9, 12, 15).
            for (size_t i = 0; i < size; i += every, ++expected)
                bytes[i] = '\n';
            EXPECT_EQ(text::countByte(bytes.data(), bytes.size(), '\n'), expected) << size << " / " << every;
        }
}

// Another program cuts the listing short while we hold it: the reader keeps the whole
// version it read, and the positional reader fails past the new end instead of
// faulting, and tells that the file changed.
TEST(ListingReader, AListingCutShortAfterOpeningIsNeverAFault)
{
    TempDir dir;
    const auto path = dir / "l";
    std::string bytes;
    for (int k = 0; k < 3000; ++k)
        bytes += "file" + std::to_string(k) + ".txt*1*01.01.2000\r\n";
    testsupport::writeBytes(path, bytes);
    const auto whole = readAll(path);

    ListingReader reader(path);
    ListingPieces pieces(path);
    ListingLine first;
    ASSERT_TRUE(pieces.lineAt(0, first));
    // The file is cut to 100 bytes after both readers have opened it and the positional reader has
    // read its first line.
    ASSERT_EQ(::truncate(path.c_str(), 100), 0);
    // The sequential reader still gives every line of the version it opened.
    EXPECT_EQ(readRest(reader), whole);
    EXPECT_FALSE(reader.failed());
    ListingLine late;
    // The last line's offset now lies past the new end, so lineAt fails, and unchanged() reports
    // that the file changed.
    EXPECT_FALSE(pieces.lineAt(static_cast<std::uint64_t>(whole.back().offset), late));
    EXPECT_FALSE(pieces.unchanged());
}

// A file that reads differently each time (a /proc file grows as it is read) is
// reported, and nothing torn is handed out.
TEST(ListingReader, AFileChangingWhileReadFails)
{
    ListingReader reader("/proc/self/status");
    std::string_view line;
    std::int64_t offset;
    EXPECT_TRUE(reader.isOpen());
    // The reader reports the failure as soon as it is opened, and next then gives no line.
    EXPECT_TRUE(reader.failed());
    EXPECT_FALSE(reader.next(line, offset));
}

// The positional reader gives the lines the reader gives, at their offsets: lines
// longer than a piece, a CR LF split between pieces, lone CR and LF ends, blanks; and
// so with reads of any size, even shorter than a line or ending between CR and LF.
TEST(ListingPieces, LinesAtKnownOffsetsAreTheReadersLines)
{
    TempDir dir;
    const auto path = dir / "l";
    const std::string piece(16 * 1024 - 1, 'p');
    // 16383 bytes of "p" followed by CR LF put the CR at offset 16383 and the LF at 16384, on
    // either side of a 16 KiB mark.
    testsupport::writeBytes(path, piece + "\r\nshort\r" + std::string(40'000, 'w') + "*1\n  padded *2 \r\n\r\nlast");
    const auto expected = readAll(path);
    // Reads of 1, 2 and 7 bytes are shorter than most lines and can end between a CR and its LF.
    for (size_t readAhead : {size_t{1}, size_t{2}, size_t{7}, ListingPieces::kPieceBytes, size_t{1} << 20}) {
        ListingPieces pieces(path);
        ASSERT_TRUE(pieces.isOpen());
        std::vector<ReadLine> got;
        ListingLine l;
        // Each line's next gives the offset of the following line, so the loop walks the file from
        // 0 until lineAt fails.
        for (std::uint64_t at = 0; pieces.lineAt(at, l, readAhead); at = l.next)
            got.push_back({std::string(l.text), static_cast<std::int64_t>(at)});
        EXPECT_EQ(got, expected) << readAhead;
        // Nothing changed the file, so unchanged() must hold after every walk.
        EXPECT_TRUE(pieces.unchanged());
    }
}
