/*
 * Checks that RAR data is found by its marker, and that its blocks are walked into ArchiveMembers
 * for both the block format and RAR 5. Each listing test goes through listRar, which writes the
 * bytes to disk and finds the archive start in a leading sample. It then walks the items from that
 * start and records whether the walk reached the end. The tests cover how folder names, sizes,
 * times and attributes come out, and how damaged or truncated data ends the walk while earlier
 * members are kept.
 */
#include "archive/rar_reader.h"

#include "archive_fixtures.h"
#include "support/temp_dir.h"
#include "text/datetime.h"

#include <gtest/gtest.h>

using namespace verolith::archive;
using namespace verolith::archivetest;
using verolith::testsupport::TempDir;
using verolith::testsupport::writeBytes;

namespace {

// What one walk produced: the members read before it stopped, and whether readRarItems reported
// the walk as finished rather than cut short.
struct Listed {
    ArchiveMembers members;
    bool complete = false;
};

// Every call rewrites the same t.rar, so a test can list several byte strings with one TempDir.
// Detection sees only the first 96000 bytes, as a caller sampling the file head would. If no
// marker is found, complete stays false and members stay empty.
Listed listRar(const TempDir& dir, const std::string& bytes)
{
    writeBytes(dir / "t.rar", bytes);
    Listed listed;
    auto start = isRarArchive(bytes.substr(0, 96000));
    EXPECT_TRUE(start.has_value());
    auto file = ArchiveFile::open(dir / "t.rar");
    if (start)
        listed.complete = readRarItems(*file, *start, listed.members);
    return listed;
}

// Reduces members to their FileName in list order, so a whole listing can be compared in one
// expectation.
std::vector<std::string> names(const ArchiveMembers& members)
{
    std::vector<std::string> out;
    for (const auto& m : members)
        out.push_back(m.FileName);
    return out;
}

} // namespace

// A 61440-byte stub before the marker must be found at offset 61440, as with a self-extracting
// file. A signature cut short after its sixth byte is not enough to be taken as RAR.
TEST(RarDetection, MarkersAndOffsets)
{
    const std::string block = buildRar4({{"a.txt", "x"}});
    const std::string rar5 = buildRar5({{"a.txt", "x"}});
    EXPECT_EQ(isRarArchive(block)->offset, 0);
    EXPECT_EQ(isRarArchive(block)->format, RarFormat::Blocks);
    EXPECT_EQ(isRarArchive(rar5)->format, RarFormat::Rar5);
    auto sfx = isRarArchive(std::string(61440, 'M') + block);
    ASSERT_TRUE(sfx);
    EXPECT_EQ(sfx->offset, 61440);
    EXPECT_EQ(isRarArchive(std::string("RE~^\x07\x00\x00", 7))->format, RarFormat::Old);
    EXPECT_FALSE(isRarArchive(std::string("Rar!\x1a\x07", 6)));
}

// Both formats must give the same listing: the folder gets a trailing backslash, and RAR 5's
// forward slashes come out as backslashes. Block-format times are compared as formatted text,
// because a DOS time holds only even seconds. RAR 5 times are compared exactly against the Unix
// seconds.
TEST(RarListing, FoldersFilesAndSizesInBothFormats)
{
    TempDir dir;
    auto old = listRar(dir, buildRar4({{"docs", "", kDosTime, 2, 0x10, 0xE0}, {"docs\\a.txt", "hello"}}));
    auto rar5 = listRar(dir, buildRar5({{"docs", "", 1074157200, true}, {"docs/a.txt", "hello"}}));
    for (const Listed* listed : {&old, &rar5}) {
        EXPECT_TRUE(listed->complete);
        EXPECT_EQ(names(listed->members), (std::vector<std::string>{"docs\\", "docs\\a.txt"}));
        EXPECT_EQ(listed->members[1].UnpSize, 5);
    }
    EXPECT_EQ(verolith::text::formatDateTime(old.members[1].FileTime),
              verolith::text::formatDateTime(*verolith::text::fromDosDateTime(kDosTime)));
    EXPECT_EQ(rar5.members[1].FileTime, verolith::text::fromUnixTime(1074157200));
}

// The forward slash in "src/main.c" is kept as stored. The Unix mode bits are mapped to the
// DOS-style directory (16) and archive (32) attributes.
TEST(RarListing, UnixFolderByFlagsAndBlocksBetweenFiles)
{
    TempDir dir;
    // Made on Unix: the attributes are mode bits; the directory flags decide.
    auto listed =
        listRar(dir, buildRar4({{"src", "", kDosTime, 3, 040755, 0xE0}, {"src/main.c", "int"}, {"b.txt", "b"}}, true));
    EXPECT_EQ(names(listed.members), (std::vector<std::string>{"src\\", "src/main.c", "b.txt"}));
    EXPECT_EQ(listed.members[0].FileAttr, 16u);
    EXPECT_EQ(listed.members[1].FileAttr, 32u);
}

TEST(RarListing, DamageEndsTheWalkKeepingEarlierMembers)
{
    TempDir dir;
    std::string good = buildRar4({{"a.txt", "1"}, {"b.txt", "2"}});
    // The second file header: marker 7 + main header 13 + first block 32 + 5 + 1 data.
    const size_t second = 7 + 13 + 32 + 5 + 1;
    struct Case {
        const char* what;
        size_t at;
        std::string bytes;
    } cases[] = {
        {"header size 0", second + 5, std::string(2, '\0')},
        {"header size 3", second + 5, std::string("\x03\x00", 2)},
        {"data past the end", second + 7, std::string("\xff\xff\xff\x7f", 4)},
    };
    // Each case patches a copy of the good archive at the second file header: offset 5 holds its
    // header size, and offset 7 holds the data size. The walk must keep "a.txt", and must never
    // list more than the two members stored.
    for (const Case& c : cases) {
        std::string bad = good;
        bad.replace(c.at, c.bytes.size(), c.bytes);
        // A huge data size alone could still be read past; trimming the file to 40 bytes after the
        // second header makes the declared data really run past the end.
        if (std::string(c.what) == "data past the end")
            bad.resize(second + 40);
        auto listed = listRar(dir, bad);
        ASSERT_GE(listed.members.size(), 1u) << c.what;
        EXPECT_EQ(listed.members[0].FileName, "a.txt") << c.what;
        EXPECT_LE(listed.members.size(), 2u) << c.what;
    }
    // A RAR 5 block with header size 0, and a truncated one.
    std::string rar5 = buildRar5({{"a.txt", "1"}});
    // Cutting 4 bytes off the end must still list the one complete member.
    auto truncated = listRar(dir, rar5.substr(0, rar5.size() - 4));
    EXPECT_EQ(names(truncated.members), (std::vector<std::string>{"a.txt"}));
    // The 8-byte RAR 5 marker followed by a zero-filled block: detection succeeds, but nothing is
    // listed and the walk reports itself incomplete.
    auto zeroHeader = listRar(dir, rar5.substr(0, 8) + std::string(8, '\0'));
    EXPECT_TRUE(zeroHeader.members.empty());
    EXPECT_FALSE(zeroHeader.complete);
}

TEST(RarListing, LongNamesAreCutToTheNameBuffer)
{
    TempDir dir;
    // A 600-byte name keeps only its first 275 bytes, and the next member still parses, so the
    // walk moves on by the stored header size rather than by what it copied.
    auto listed = listRar(dir, buildRar4({{std::string(600, 'n'), "1"}, {"b.txt", "2"}}));
    ASSERT_EQ(listed.members.size(), 2u);
    EXPECT_EQ(listed.members[0].FileName.size(), 275u);
    EXPECT_EQ(listed.members[1].FileName, "b.txt");
}

TEST(RarListing, OldFormatYieldsNoMembers)
{
    TempDir dir;
    std::string old("RE~^\x07\x00\x00", 7);
    old += std::string("\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x16\x00", 12) + std::string(9, '\0') + "ax";
    // The old format is detected by isRarArchive, yet the reader lists none of its members.
    auto listed = listRar(dir, old);
    EXPECT_TRUE(listed.members.empty());
}
