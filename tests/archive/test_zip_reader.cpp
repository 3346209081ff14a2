/*
 * Checks ZIP detection and the listing of ZIP members: where an archive starts, names, sizes,
 * dates, and how names in different charsets come out. listZip opens the file, finds the archive
 * start in a 96000-byte head sample, then reads the items from that start and can report whether
 * the walk was complete. Archives are built by the fixtures or, where the zip tool exists, by that
 * tool. This covers streamed members, ZIP64, Unicode Path fields and Cyrillic names. Throughout,
 * names are expected in Windows-1251, with characters that would break a folder line replaced by
 * an escape.
 */
#include "archive/zip_reader.h"

#include "archive_fixtures.h"
#include "support/temp_dir.h"
#include "text/datetime.h"

#include "support/missing_tool.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace verolith::archive;
using namespace verolith::archivetest;
using verolith::testsupport::TempDir;
using verolith::testsupport::writeBytes;

namespace {

// The reader is used only when detection succeeds; otherwise the result is empty and *complete is
// false. Passing nullptr skips the completion report.
ArchiveMembers listZip(const std::filesystem::path& path, bool* complete = nullptr)
{
    ArchiveMembers members;
    auto file = ArchiveFile::open(path);
    auto sample = file->readString(0, 96000);
    auto start = isZipArchive(sample);
    EXPECT_TRUE(start.has_value());
    bool ok = start && readZipItems(*file, *start, members);
    if (complete)
        *complete = ok;
    return members;
}

// The formatted form of the fixtures' DOS time, used as the expected date of members built with
// default times.
std::string dosDate() { return verolith::text::formatDateTime(*verolith::text::fromDosDateTime(kDosTime)); }

} // namespace

// Each sample must give the archive start, or nullopt when it is not a ZIP. The 40000-byte stub
// moves the start to 40000, and a bare end-of-central-directory record counts as an empty archive
// at 0. A local header with method 15 is rejected, and so are samples too short or with no
// signature.
TEST(ZipDetection, Table)
{
    std::string stub(40000, 'M');
    struct Case {
        std::string sample;
        std::optional<std::int64_t> start;
    } cases[] = {
        {buildZip({{"a.txt", "x"}}), 0},
        {buildZip({{"a.txt", "x"}}, stub), 40000},
        {"PK\x05\x06" + std::string(18, '\0'), 0},                             // an empty archive
        {std::string("PK\x03\x04\x14\x00\x00\x00\x0f\x00", 10), std::nullopt}, // method 15
        {std::string(100, 'x'), std::nullopt},
        {"PK\x03", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isZipArchive(c.sample), c.start) << c.sample.size();
}

TEST(ZipListing, MembersInArchiveOrderWithSizesAndDates)
{
    TempDir dir;
    writeBytes(dir / "a.zip",
               buildZip({{"docs/", ""}, {"docs/readme.txt", "hello"}, {"b.bin", std::string(300, 'b')}}));
    bool complete = false;
    auto members = listZip(dir / "a.zip", &complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].FileName, "docs/");
    EXPECT_EQ(members[1].FileName, "docs/readme.txt");
    EXPECT_EQ(members[1].UnpSize, 5);
    EXPECT_EQ(members[2].UnpSize, 300);
    EXPECT_EQ(verolith::text::formatDateTime(members[1].FileTime), dosDate());
}

// Names must come out in Windows-1251 whichever charset they were stored in. The "|" is replaced
// by "<7C>", the character's code in hex inside angle brackets.
TEST(ZipListing, NamesByTheirCharset)
{
    TempDir dir;
    // "Привет.txt" in CP866, and "файл.txt" flagged as UTF-8; "|" would break a folder line.
    writeBytes(dir / "n.zip", buildZip({{"\x8f\xe0\xa8\xa2\xa5\xe2.txt", "1"},
                                        {"\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt", "2", 0x0800},
                                        {"a|b/c.txt", "3"}}));
    auto members = listZip(dir / "n.zip");
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].FileName, "\xcf\xf0\xe8\xe2\xe5\xf2.txt"); // Windows-1251
    EXPECT_EQ(members[1].FileName, "\xf4\xe0\xe9\xeb.txt");
    EXPECT_EQ(members[2].FileName, "a<7C>b/c.txt");
}

// A colon in the second name stops the walk: only "first.txt" is kept, and the listing reports
// itself incomplete.
TEST(ZipListing, BadNameEndsTheWalkKeepingEarlierMembers)
{
    TempDir dir;
    writeBytes(dir / "b.zip", buildZip({{"first.txt", "1"}, {"a:b.txt", "2"}, {"last.txt", "3"}}));
    bool complete = true;
    auto members = listZip(dir / "b.zip", &complete);
    EXPECT_FALSE(complete);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].FileName, "first.txt");

    // Control characters are dropped from names instead.
    writeBytes(dir / "c.zip", buildZip({{"a\x01"
                                         "b.txt",
                                         "1"}}));
    EXPECT_EQ(listZip(dir / "c.zip").at(0).FileName, "ab.txt");
}

// Both passes put a 1234-byte stub first. Members with data descriptors, with and without ZIP64,
// must still get their true sizes (5, 70000 and 6), taken from the central directory.
TEST(ZipListing, DataDescriptorsAndZip64TakeSizesFromTheCentralDirectory)
{
    TempDir dir;
    std::string stub(1234, 'S');
    for (bool zip64 : {false, true}) {
        ZipMember a{"a.txt", "alpha"}, b{"sub/b.txt", std::string(70000, 'b')}, c{"c.txt", "gamma!"};
        a.descriptor = b.descriptor = true;
        a.zip64 = b.zip64 = c.zip64 = zip64;
        writeBytes(dir / "d.zip", buildZip({a, b, c}, stub));
        bool complete = false;
        auto members = listZip(dir / "d.zip", &complete);
        EXPECT_TRUE(complete) << zip64;
        ASSERT_EQ(members.size(), 3u) << zip64;
        EXPECT_EQ(members[0].UnpSize, 5);
        EXPECT_EQ(members[1].FileName, "sub/b.txt");
        EXPECT_EQ(members[1].UnpSize, 70000);
        EXPECT_EQ(members[2].FileName, "c.txt");
        EXPECT_EQ(members[2].UnpSize, 6);
    }
}

TEST(ZipListing, FourGigabyteArchiveIsListedFromItsHeaders)
{
    TempDir dir;
    // A stored member of 4.5 GiB in a sparse file, then a small one.
    const std::int64_t big = (std::int64_t(9) << 29);
    ZipMember head{"big.iso", ""};
    head.zip64 = true;
    std::string first = buildZip({head});
    // Rewrite the sizes of the first member to the big size, leaving its data a hole.
    std::string local = first.substr(0, 30 + 7 + 20);
    for (int i = 0; i < 8; ++i) {
        local[30 + 7 + 4 + i] = static_cast<char>((big >> (8 * i)) & 0xFF);
        local[30 + 7 + 12 + i] = static_cast<char>((big >> (8 * i)) & 0xFF);
    }
    std::string tail = buildZip({{"small.txt", "tiny"}});
    // Only the small member's local header and data are kept, so the file has no central directory
    // and the reader must walk the local headers.
    tail = tail.substr(0, tail.find("PK\x01\x02")); // its local header and data only

    const auto path = dir / "big.zip";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // pwrite at an offset past the end leaves a hole, so the test does not need 4.5 GiB of real
    // disk data.
    ASSERT_EQ(::pwrite(fd, local.data(), local.size(), 0), static_cast<ssize_t>(local.size()));
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(local.size() + big)),
              static_cast<ssize_t>(tail.size()));
    ::close(fd);

    auto file = ArchiveFile::open(path);
    ArchiveMembers members;
    EXPECT_TRUE(readZipItems(*file, 0, members));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].UnpSize, big);
    EXPECT_EQ(members[1].FileName, "small.txt");
    // Under 100000 bytes read shows that the reader skipped over the big member's data by its
    // declared size instead of reading through it.
    EXPECT_LT(file->bytesRead(), 100000u);
}

TEST(ZipListing, ToolMadeArchiveWithStreamedMembers)
{
    const std::string zip = findTool("zip");
    if (zip.empty())
        MISSING_TOOL("zip");
    TempDir dir;
    std::filesystem::create_directories(dir / "in" / "docs");
    writeBytes(dir / "in" / "docs" / "readme.txt", std::string(5000, 'r'));
    writeBytes(dir / "in" / "top.txt", "top");
    // The "plain" archive is built recursively, so "docs/" appears as its own folder entry ahead
    // of the files.
    ASSERT_TRUE(runTool(zip, {"-r", "-q", (dir / "plain.zip").string(), "docs", "top.txt"}, dir / "in"));
    // Streaming stdin gives ZIP64 local headers; written to a pipe, the members also
    // carry data descriptors instead of sizes.
    ASSERT_TRUE(runTool("/bin/sh", {"-c", "cat top.txt | " + zip + " -q - - > ../zip64.zip"}, dir / "in"));
    ASSERT_TRUE(runTool("/bin/sh", {"-c", "cat top.txt | " + zip + " -q - - | cat > ../streamed.zip"}, dir / "in"));
    auto plain = listZip(dir / "plain.zip");
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0].FileName, "docs/");
    EXPECT_EQ(plain[1].FileName, "docs/readme.txt");
    EXPECT_EQ(plain[1].UnpSize, 5000);
    EXPECT_EQ(plain[2].FileName, "top.txt");
    for (const char* name : {"zip64.zip", "streamed.zip"}) {
        auto streamed = listZip(dir / name);
        ASSERT_EQ(streamed.size(), 1u) << name;
        EXPECT_EQ(streamed[0].FileName, "-");
        EXPECT_EQ(streamed[0].UnpSize, 3);
    }
    // Only the piped archive must carry the data-descriptor flag; its size of 3 still has to be
    // found.
    EXPECT_TRUE(listZip(dir / "streamed.zip")[0].Flags & 0x0008);
}

TEST(ZipListing, LinuxNamesFromTheUnicodePathFieldOrAUnixHost)
{
    const std::string utf8 = "\xd0\x94\xd0\xb0\xd1\x87\xd0\xb0.txt"; // "Дача.txt"
    const std::string oem = "\x84\xa0\xe7\xa0.txt";                  // the same in CP866
    const std::string ansi = "\xc4\xe0\xf7\xe0.txt";                 // and in Windows-1251
    // Host 3 in the high byte of "made by" marks a Unix host, with version 30 in the low byte.
    const std::uint16_t unix = 3 << 8 | 30;
    struct Case {
        const char* what;
        ZipMember member;
        std::string listed;
    };
    auto member = [](std::string name, std::uint16_t madeBy, std::string extra = {}) {
        ZipMember m{std::move(name), "x"};
        m.madeBy = madeBy;
        m.localExtra = std::move(extra);
        return m;
    };
    // Every readable route (UTF-8 from Unix, non-UTF-8 bytes from Unix, a Unicode Path field whose
    // CRC matches the stored name, or CP866 from DOS) must end in the same Windows-1251 name. A
    // Unicode Path field whose CRC was taken over "Other.txt" does not match "Dacha.txt", so it is
    // ignored.
    const Case cases[] = {
        {"Unix host, valid UTF-8", member(utf8, unix), ansi},
        {"Unix host, bytes that are not UTF-8", member(oem, unix), ansi},
        {"Unicode Path field whose CRC matches", member("Dacha.txt", 0, unicodePathExtra(utf8, "Dacha.txt")), ansi},
        {"stale Unicode Path field", member("Dacha.txt", 0, unicodePathExtra(utf8, "Other.txt")), "Dacha.txt"},
        {"DOS host", member(oem, 0), ansi},
    };
    TempDir dir;
    for (const Case& c : cases) {
        writeBytes(dir / "n.zip", buildZip({c.member}));
        auto members = listZip(dir / "n.zip");
        ASSERT_EQ(members.size(), 1u) << c.what;
        EXPECT_EQ(members[0].FileName, c.listed) << c.what;
    }
    // UTF-8 bytes from a DOS host stay CP866: box drawing, kept through the escape.
    writeBytes(dir / "n.zip", buildZip({member(utf8, 0)}));
    EXPECT_TRUE(listZip(dir / "n.zip").at(0).FileName.starts_with("<2568>")) << "╨ for 0xD0";
}

TEST(ZipListing, ToolMadeArchiveWithCyrillicNames)
{
    const std::string zip = findTool("zip");
    if (zip.empty())
        MISSING_TOOL("zip");
    TempDir dir;
    std::filesystem::create_directories(dir / "in" / "Фото");
    writeBytes(dir / "in" / "Фото" / "Дача.txt", "summer");
    ASSERT_TRUE(runTool(zip, {"-r", "-q", (dir / "c.zip").string(), "Фото"}, dir / "in"));
    // Folder entries from the zip tool keep their trailing forward slash in the listing.
    auto members = listZip(dir / "c.zip");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].FileName, "\xd4\xee\xf2\xee/");
    EXPECT_EQ(members[1].FileName, "\xd4\xee\xf2\xee/\xc4\xe0\xf7\xe0.txt");
}
