// ARJ and CAB listing, on archives made by the free tools and on damaged copies.

#include "archive/arj_reader.h"
#include "archive/cab_reader.h"

#include "archive_fixtures.h"
#include "support/temp_dir.h"
#include "text/datetime.h"

#include "support/missing_tool.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace verolith::archive;
using namespace verolith::archivetest;
using verolith::testsupport::readBytes;
using verolith::testsupport::TempDir;
using verolith::testsupport::writeBytes;

namespace {

// docs/a.txt (5 bytes, 15.01.2004 9:00:00 local time), docs/sub/b.txt, c.txt.
void makeInput(const std::filesystem::path& in)
{
    // Only docs/a.txt gets its modification time set, so only its date is compared.
    std::filesystem::create_directories(in / "docs" / "sub");
    writeBytes(in / "docs" / "a.txt", "hello");
    writeBytes(in / "docs" / "sub" / "b.txt", "world!");
    writeBytes(in / "c.txt", "c");
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0; tm_isdst -1 lets mktime decide daylight saving,
    // so the time stays 9:00 local time.
    when.tm_year = 104, when.tm_mon = 0, when.tm_mday = 15, when.tm_hour = 9, when.tm_isdst = -1;
    const std::time_t t = std::mktime(&when);
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ::utimensat(AT_FDCWD, (in / "docs" / "a.txt").c_str(), times, 0);
}

// Passes the first 96000 bytes to detect for the start offset and, when one is found, lets read
// collect members; complete receives read's result when given.
template <typename Detect, typename Read>
ArchiveMembers list(const std::filesystem::path& path, Detect detect, Read read, bool* complete = nullptr)
{
    ArchiveMembers members;
    auto file = ArchiveFile::open(path);
    auto start = detect(file->readString(0, 96000));
    EXPECT_TRUE(start.has_value()) << path;
    if (start) {
        bool ok = read(*file, *start, members);
        if (complete)
            *complete = ok;
    }
    return members;
}

// First member whose stored name equals name exactly, or null.
const ArchiveMembers::value_type* named(const ArchiveMembers& members, std::string_view name)
{
    for (const auto& m : members)
        if (m.FileName == name)
            return &m;
    return nullptr;
}

} // namespace

TEST(ArjListing, ToolMadeArchiveWithUnixTimes)
{
    const std::string arj = findTool("arj");
    if (arj.empty())
        MISSING_TOOL("arj");
    TempDir dir;
    makeInput(dir / "in");
    // Run inside in, so stored names are relative, such as docs/a.txt.
    ASSERT_TRUE(runTool(arj, {"a", "-r", "-y", (dir / "t.arj").string(), "*"}, dir / "in"));
    bool complete = false;
    auto members = list(dir / "t.arj", isArjArchive, readArjItems, &complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(members.size(), 3u);
    const auto* a = named(members, "docs/a.txt");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->UnpSize, 5);
    EXPECT_EQ(a->HostOS, 2);
    EXPECT_EQ(verolith::text::formatDateTime(a->FileTime), "15.01.2004 9:00:00");
    ASSERT_TRUE(named(members, "docs/sub/b.txt"));

    // A control character in a stored name drops that member only.
    std::string bytes = readBytes(dir / "t.arj");
    // Index 4 of "docs/a.txt" is the slash, so the name becomes docs, BEL, a.txt.
    size_t at = bytes.find("docs/a.txt");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 4] = '\x07';
    writeBytes(dir / "ctl.arj", bytes);
    auto kept = list(dir / "ctl.arj", isArjArchive, readArjItems);
    EXPECT_EQ(kept.size(), 2u);
    // The literal is split because \x07a would otherwise be read as one hex escape.
    EXPECT_FALSE(named(kept, "docs\x07"
                             "a.txt"));
}

TEST(ArjListing, DosHostsKeepDosTimesAndDamageStops)
{
    // A main header and one file header made by hand, host 0 (MS-DOS).
    auto header = [](std::uint8_t type, const std::string& name, std::uint32_t size) {
        // A marker and the 2-byte basic header size, then a 30-byte fixed part with the type at
        // byte 6, the DOS time at 8 and the same size twice at 12 and 16, then the name and two
        // zero bytes.
        std::string basic(30, '\0');
        basic[0] = 30; // fixed part size
        basic[1] = 11, basic[2] = 1, basic[3] = 0;
        basic[6] = static_cast<char>(type);
        for (int i = 0; i < 4; ++i) {
            basic[8 + i] = static_cast<char>((kDosTime >> (8 * i)) & 0xFF);
            basic[12 + i] = basic[16 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        }
        basic += name + std::string(2, '\0');
        std::string out("\x60\xea", 2);
        out += static_cast<char>(basic.size() & 0xFF);
        out += static_cast<char>(basic.size() >> 8);
        return out + basic + std::string(4, '\0') + std::string(2, '\0');
    };
    // A main header named t.arj, a file header for A.TXT with its 3 data bytes, and a final marker
    // whose header size is 0.
    std::string archive = header(2, "t.arj", 0) + header(0, "A.TXT", 3) + "abc" + std::string("\x60\xea\x00\x00", 4);
    TempDir dir;
    writeBytes(dir / "d.arj", archive);
    auto members = list(dir / "d.arj", isArjArchive, readArjItems);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].FileName, "A.TXT");
    // The time equals the plain DOS conversion of kDosTime.
    EXPECT_EQ(members[0].FileTime, *verolith::text::fromDosDateTime(kDosTime));

    // Cut inside the member's data: the member read stays, the walk ends.
    writeBytes(dir / "cut.arj", archive.substr(0, archive.size() - 6));
    // Dropping the last 6 bytes removes the 4-byte end marker and 2 of the 3 data bytes, yet A.TXT
    // is still listed.
    EXPECT_EQ(list(dir / "cut.arj", isArjArchive, readArjItems).size(), 1u);
}

TEST(CabListing, ToolMadeCabinet)
{
    const std::string gcab = findTool("gcab");
    if (gcab.empty())
        MISSING_TOOL("gcab");
    TempDir dir;
    makeInput(dir / "in");
    // gcab -c makes t.cab from the three files, run inside in.
    ASSERT_TRUE(runTool(gcab, {"-c", (dir / "t.cab").string(), "docs/a.txt", "docs/sub/b.txt", "c.txt"}, dir / "in"));
    bool complete = false;
    auto members = list(dir / "t.cab", isCabArchive, readCabItems, &complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(members.size(), 3u);
    // Stored names use backslashes between folders, and members come in the order given to gcab.
    EXPECT_EQ(members[0].FileName, "docs\\a.txt");
    EXPECT_EQ(members[0].UnpSize, 5);
    EXPECT_EQ(verolith::text::formatDateTime(members[0].FileTime), "15.01.2004 9:00:00");
    EXPECT_EQ(members[1].FileName, "docs\\sub\\b.txt");
    EXPECT_EQ(members[2].FileName, "c.txt");

    std::string bytes = readBytes(dir / "t.cab");
    struct Case {
        const char* what;
        size_t at;
        std::string value;
        size_t expected; // members, or npos: not a cabinet
    } cases[] = {
        {"no folders", 26, std::string(2, '\0'), std::string::npos},
        {"file table outside the file", 16, std::string("\x00\xff\x00\x00", 4), 0},
        {"more files announced than present", 28, std::string("\x00\x01", 2), 3},
    };
    // The patches hit the header's folder count at 26, file table offset at 16 and file count at
    // 28, little-endian: 0xFF00 puts the table past the end and 0x0100 announces 256 files.
    for (const Case& c : cases) {
        std::string bad = bytes;
        bad.replace(c.at, c.value.size(), c.value);
        ArchiveMembers damaged;
        auto start = isCabArchive(bad);
        if (c.expected == std::string::npos) {
            EXPECT_FALSE(start) << c.what;
            continue;
        }
        ASSERT_TRUE(start) << c.what;
        writeBytes(dir / "bad.cab", bad);
        auto file = ArchiveFile::open(dir / "bad.cab");
        // The return value is ignored; only the members collected before the damage are checked.
        static_cast<void>(readCabItems(*file, *start, damaged)); // damaged: what was read counts
        // No member is expected when the table lies outside the file, and between 3 and 256 when
        // 256 are announced but 3 exist.
        EXPECT_GE(damaged.size(), std::min<size_t>(c.expected, 3)) << c.what;
        EXPECT_LE(damaged.size(), c.expected == 0 ? 0 : 256) << c.what;
    }
}
