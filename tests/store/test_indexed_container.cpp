/*
 * Tests the indexed container: a .fld file of entries, each a header followed by its data, and a
 * TSortArray of (key, offset) records saved as an .idx file, where the key is the number before
 * "_" in the name. addEntry appends an entry and records it. readEntry, findEntry and
 * listEntryNames look names up without regard to case, or by a key and "*". deleteEntry and
 * replaceEntry rewrite the container and save the index. Damaged records, damaged headers and
 * oversized input must find nothing and change neither the file nor the index.
 */
#include "container_fixture.h"
#include "store/indexed_container.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace verolith;
using namespace verolith::store;
using namespace verolith::testsupport;
namespace fs = std::filesystem;

namespace {

std::string read(const TSortArray& index, const fs::path& container, std::string_view name)
{
    std::string data = "stale";
    if (!readEntry(index, container, name, data))
        return data.empty() ? "<none>" : "<not emptied>";
    return data;
}

} // namespace

TEST(IndexedContainer, AddReadDeleteByteExact)
{
    TempDir dir;
    auto fld = dir / "descr.fld";
    const std::string exe(100, 'E'), mp3(50, 'M');
    TSortArray index;
    ASSERT_TRUE(addEntry(index, fld, "12_EXEInfo", exe));
    ASSERT_TRUE(addEntry(index, fld, "12_MP3Info", mp3));
    ASSERT_TRUE(saveIndex(index, dir / "descr.idx"));
    // Each header here takes 15 bytes: 180 = 100 + 50 + 2 × 15, and the second entry starts at 100
    // + 15 = 115, as its record says.
    EXPECT_EQ(readBytes(fld), entryBytes("12_EXEInfo", exe) + entryBytes("12_MP3Info", mp3));
    EXPECT_EQ(fs::file_size(fld), 180u);
    EXPECT_EQ(readBytes(dir / "descr.idx"), indexBytes({{12, 0}, {12, 115}}));

    // With "12_*" any entry under key 12 matches, and the one at offset 0 is returned.
    EXPECT_EQ(read(index, fld, "12_*"), exe);
    EXPECT_EQ(read(index, fld, "12_mp3info"), mp3);
    EXPECT_EQ(read(index, fld, "12_EXEINFO"), exe);
    // Key 12 has records, but no entry of this name exists, so the lookup still fails.
    EXPECT_EQ(read(index, fld, "12_Other"), "<none>");
    EXPECT_EQ(read(index, fld, "13_*"), "<none>");
    EXPECT_EQ(listEntryNames(index, fld, "12_*"), (std::vector<std::string>{"12_EXEInfo", "12_MP3Info"}));
    EXPECT_EQ(listEntryNames(index, fld, "12_mp3info"), (std::vector<std::string>{"12_MP3Info"}));

    auto found = findEntry(index, fld, "12_MP3INFO");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->info.Name, "12_MP3Info");
    EXPECT_EQ(found->info.Size, 50);
    // Offset is that of the data, past the 15-byte header that begins at 115.
    EXPECT_EQ(found->info.Offset, 115 + 15);
    // position is the index of the matching record in the TSortArray.
    EXPECT_EQ(found->position, 1u);

    EXPECT_TRUE(deleteEntry(index, fld, "12_EXEInfo"));
    // Only the MP3 entry is left, 15 + 50 = 65 bytes, and its record moves to offset 0.
    EXPECT_EQ(fs::file_size(fld), 65u);
    EXPECT_EQ(readBytes(dir / "descr.idx"), indexBytes({{12, 0}}));
    EXPECT_EQ(read(index, fld, "12_*"), mp3);
    // A second delete of the same name fails and leaves the container at 65 bytes.
    EXPECT_FALSE(deleteEntry(index, fld, "12_EXEInfo"));
    EXPECT_EQ(fs::file_size(fld), 65u);
}

TEST(IndexedContainer, KeysAndCaseFolding)
{
    TempDir dir;
    auto fld = dir / "ico.fld";
    TSortArray index;
    ASSERT_TRUE(addEntry(index, fld, "2005", "digits only"));
    ASSERT_TRUE(addEntry(index, fld, "2005_x", "keyed"));
    ASSERT_TRUE(addEntry(index, fld, "  7_\xC4\xE8\xF1\xEA.txt ", "trimmed")); // "7_Диск.txt" in 1251
    EXPECT_FALSE(addEntry(index, fld, " \t ", "blank name"));
    saveIndex(index, dir / "ico.idx");

    // Offsets: "2005" takes 1 + 4 + 4 + 11 = 20 bytes, so "2005_x" starts at 20 and takes 11 + 5 =
    // 16, putting the trimmed entry at 36; the records end up in key order.
    EXPECT_EQ(index, (TSortArray{{7, 36}, {2005, 20}})) << "a keyless entry gets no record";
    // The keyless entry is in the container, but with no record no lookup reaches it.
    EXPECT_EQ(read(index, fld, "2005"), "<none>");
    EXPECT_EQ(read(index, fld, "2005_X"), "keyed");
    EXPECT_EQ(read(index, fld, "7_\xE4\xE8\xF1\xEA.TXT"), "trimmed"); // "7_диск.TXT"
}

TEST(IndexedContainer, ReplaceShiftsTheRecordsOfLaterEntries)
{
    TempDir dir;
    auto fld = dir / "descr.fld";
    TSortArray index;
    for (auto [name, data] :
         {std::pair{"5_a", "five"}, {"12_x", "old one"}, {"7_b", "seven"}, {"12_X", "old two"}, {"9_c", "nine"}})
        ASSERT_TRUE(addEntry(index, fld, name, data));
    // Straight after adding, as a scan does: the index is not sorted yet.
    ASSERT_TRUE(replaceEntry(index, fld, "12_x", "new"));

    EXPECT_EQ(readBytes(fld), entryBytes("5_a", "five") + entryBytes("7_b", "seven") + entryBytes("9_c", "nine")
                                  + entryBytes("12_x", "new"));
    // Remaining offsets: "5_a" takes 8 + 4 = 12, "7_b" 8 + 5 = 13 ending at 25, "9_c" 12 ending at
    // 37.
    EXPECT_EQ(readBytes(dir / "descr.idx"), indexBytes({{5, 0}, {7, 12}, {9, 25}, {12, 37}}));
    EXPECT_EQ(read(index, fld, "9_c"), "nine");
    EXPECT_EQ(read(index, fld, "12_*"), "new");
}

TEST(IndexedContainer, DamagedInputFindsNothingAndChangesNothing)
{
    // Each entry here has an 8-byte header, so "1_a" occupies bytes 0 to 10 and "2_b" starts at
    // 11.
    const std::string good = entryBytes("1_a", "aaa") + entryBytes("2_b", "bbb");
    const struct {
        const char* what;
        std::string container;
        TSortArray index;
        const char* name;
    } cases[] = {
        {"record beyond the file", good, {{1, 0}, {3, 500}}, "3_*"},
        {"negative start", good, {{3, -8}}, "3_*"},
        {"record inside data", good, {{1, 6}}, "1_*"},
        {"entry runs past the end", good + entryBytes("3_c", "ccc", 1000), {{3, 22}}, "3_c"},
        {"negative size", good + entryBytes("3_c", "ccc", -2), {{3, 22}}, "3_c"},
        {"header cut",
         good
             + "\x03"
               "3_",
         {{3, 22}},
         "3_*"},
        {"index over the wrong key", good, {{2, 0}}, "2_b"},
    };
    TempDir dir;
    auto fld = dir / "descr.fld";
    // Every case must keep both the container bytes and the in-memory index as they were, while
    // neither read nor delete finds the entry.
    for (const auto& c : cases) {
        writeBytes(fld, c.container);
        TSortArray index = c.index;
        EXPECT_EQ(read(index, fld, c.name), "<none>") << c.what;
        EXPECT_FALSE(deleteEntry(index, fld, c.name)) << c.what;
        EXPECT_EQ(readBytes(fld), c.container) << c.what;
        EXPECT_EQ(index, c.index) << c.what;
    }
    TSortArray index{{1, 0}};
    // A missing container file finds nothing and deletes nothing, even with a record present.
    EXPECT_FALSE(findEntry(index, dir / "missing.fld", "1_*"));
    EXPECT_FALSE(deleteEntry(index, dir / "missing.fld", "1_*"));
}

TEST(IndexedContainer, LookupReadsOnlyTheHeadersOfItsKey)
{
    // Damage anywhere else in the container does not matter: the lookup seeks.
    TempDir dir;
    auto fld = dir / "descr.fld";
    const std::string garbage = "\x05"
                                "junk"
                                + le32(-77);
    writeBytes(fld, garbage + entryBytes("40_a", "A") + garbage + entryBytes("41_b", "B"));
    // The garbage block is 1 + 4 + 4 = 9 bytes, so "40_a" starts at 9 and ends at 19, and after a
    // second garbage block "41_b" starts at 28; the record for key 3 points at garbage but is
    // never read.
    const TSortArray index{{3, 0}, {40, 9}, {41, 28}};
    EXPECT_EQ(read(index, fld, "41_b"), "B");
    EXPECT_EQ(read(index, fld, "40_*"), "A");
}

TEST(IndexedContainer, AddRefusesWhatTheIndexCannotAddress)
{
    TempDir dir;
    auto fld = dir / "ico.fld";
    {
        // A sparse container just below 2 GiB: the next entry's start would not fit a record.
        std::ofstream(fld, std::ios::binary).close();
        fs::resize_file(fld, INT32_MAX - 20);
    }
    TSortArray index;
    // The file is sparse, so it takes little disk space; the refused add must leave both the index
    // and the file size unchanged.
    EXPECT_FALSE(addEntry(index, fld, "1_x", std::string(64, 'x')));
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(fs::file_size(fld), static_cast<std::uintmax_t>(INT32_MAX - 20));
    // A name of 2 + 254 = 256 bytes is refused, and no bytes reach the new container.
    EXPECT_FALSE(addEntry(index, dir / "n.fld", "1_" + std::string(254, 'n'), "long name"));
    EXPECT_FALSE(fs::exists(dir / "n.fld") && fs::file_size(dir / "n.fld") > 0);
}

TEST(IndexedContainer, FailedDeleteKeepsContainerAndIndex)
{
    TempDir dir;
    auto fld = dir / "descr.fld";
    TSortArray index;
    ASSERT_TRUE(addEntry(index, fld, "1_a", std::string(3000, 'a')));
    ASSERT_TRUE(addEntry(index, fld, "2_b", "b"));
    saveIndex(index, dir / "descr.idx");
    const std::string before = readBytes(fld);
    const TSortArray indexBefore = index;
    {
        FileSizeLimit limit(8); // not even the new container's first piece fits
        EXPECT_FALSE(deleteEntry(index, fld, "2_b"));
    }
    // The failed delete leaves the old container bytes and the index unchanged, and the entry
    // still reads back.
    EXPECT_EQ(readBytes(fld), before);
    EXPECT_EQ(index, indexBefore);
    EXPECT_EQ(read(index, fld, "2_b"), "b");
}
