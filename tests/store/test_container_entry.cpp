/*
 * Tests the entry container format. entryKey reads a number from an entry name. EntryWalker steps
 * through the entries and flags damage. appendEntry returns the offset of the new entry and undoes
 * partial writes. rewriteContainerWithout copies the container without given byte ranges through a
 * temporary file, which never replaces the old one on failure. The expected bytes come from the
 * hand-written builders in container_fixture.h.
 */
#include "container_fixture.h"
#include "store/container_entry.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace verolith;
using namespace verolith::store;
using namespace verolith::testsupport;

TEST(ContainerEntry, KeyOfName)
{
    // The key is the leading decimal digits when they are followed by '_' or '.'. Leading zeros
    // are allowed. Names made of digits only, names without leading digits, and values above
    // 2147483647 give -1.
    const struct {
        const char* name;
        std::int32_t key;
    } cases[] = {
        {"12_EXEInfo", 12},
        {"12.jpg", 12},
        {"0012_b.ico", 12},
        {"0_x", 0},
        {"2005", -1}, // digits only
        {"2005_x", 2005},
        {"x12", -1},
        {"", -1},
        {"2147483647_a", 2147483647},
        {"2147483648_a", -1}, // does not fit 32 bits
        {"99999999999999999999999_a", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entryKey(c.name), c.key) << c.name;
}

namespace {

struct Walked {
    std::vector<std::string> names;
    bool damaged = false;
};

// Walks the container from byte offset from until next returns false. It then records whether the
// walk ended on damage rather than at the end of the file.
Walked walk(const std::filesystem::path& file, std::int64_t from = 0)
{
    ContainerFile container(file);
    EntryWalker walker(container, from);
    Walked out;
    EntryHeader h;
    while (walker.next(h))
        out.names.push_back(h.name);
    out.damaged = walker.damaged();
    return out;
}

} // namespace

TEST(ContainerEntry, WalkStopsAtDamage)
{
    // The second entry has an empty name and empty data, which is legal and must not stop the
    // walk.
    const std::string good = entryBytes("a", "xyz") + entryBytes("", "") + entryBytes("bb", "1");
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
        bool damaged;
    } cases[] = {
        {"intact", good, {"a", "", "bb"}, false},
        {"empty", "", {}, false},
        {"data runs past the end", good + entryBytes("c", "12345").substr(0, 8), {"a", "", "bb"}, true},
        {"size field cut",
         good
             + std::string("\x01"
                           "c"
                           "\x00\x00",
                           4),
         {"a", "", "bb"},
         true},
        {"name cut",
         good
             + std::string("\x09"
                           "abc",
                           4),
         {"a", "", "bb"},
         true},
        {"negative size", entryBytes("a", "x") + entryBytes("n", "", -5) + entryBytes("b", "y"), {"a"}, true},
        {"size near 2 GiB", entryBytes("h", "abc", INT32_MAX), {}, true},
    };
    // The same file is rewritten for each case, so each walk sees only that case's bytes.
    TempDir dir;
    for (const auto& c : cases) {
        writeBytes(dir / "c.fld", c.bytes);
        Walked w = walk(dir / "c.fld");
        EXPECT_EQ(w.names, c.names) << c.what;
        EXPECT_EQ(w.damaged, c.damaged) << c.what;
    }
    // A missing file reads as empty, not as damaged.
    Walked missing = walk(dir / "missing.fld");
    EXPECT_TRUE(missing.names.empty());
    EXPECT_FALSE(missing.damaged);
}

TEST(ContainerEntry, AppendWritesLayoutAndRefusesWhatCannotBeStored)
{
    TempDir dir;
    auto file = dir / "c.fld";
    // appendEntry returns the new entry's offset. The second entry starts at 115, which is 1 + 10
    // + 4 + 100.
    EXPECT_EQ(appendEntry(file, "12_EXEInfo", std::string(100, 'e')), 0);
    EXPECT_EQ(appendEntry(file, "", ""), 115);
    EXPECT_EQ(readBytes(file), entryBytes("12_EXEInfo", std::string(100, 'e')) + entryBytes("", ""));

    // A 256-byte name would not fit the length byte and would corrupt every later entry.
    EXPECT_FALSE(appendEntry(file, std::string(256, 'n'), "x"));
    // 255 still fits in the length byte. This entry starts at 120, which is 115 + 1 + 0 + 4.
    EXPECT_EQ(appendEntry(file, std::string(255, 'n'), "x"), 120);
    EXPECT_FALSE(appendEntry(file, "z", "data", 130)); // would end past the limit
    // The file size shows that the two refused appends wrote nothing.
    EXPECT_EQ(std::filesystem::file_size(file), 120u + 1 + 255 + 4 + 1);
    // A missing parent folder makes the append fail.
    EXPECT_FALSE(appendEntry(dir / "no" / "c.fld", "a", "b"));
}

TEST(ContainerEntry, FailedAppendCutsTheTailBack)
{
    TempDir dir;
    auto file = dir / "c.fld";
    const std::string before = entryBytes("a", std::string(100, 'a'));
    writeBytes(file, before);
    {
        // The 4000-byte limit stops the write partway through. When the limit's scope ends, the
        // old size limit is restored.
        FileSizeLimit limit(4000); // the disk fills in the middle of the entry
        EXPECT_FALSE(appendEntry(file, "big", std::string(100000, 'b')));
    }
    // The partly written entry has been cut off again, leaving the file byte for byte as before.
    EXPECT_EQ(readBytes(file), before);
}

TEST(ContainerEntry, RewriteWithoutRanges)
{
    TempDir dir;
    auto file = dir / "c.fld";
    const std::string a = entryBytes("a", "1"), b = entryBytes("b", std::string(70000, 'b')),
                      c = entryBytes("c", "333"), d = entryBytes("d", "");
    writeBytes(file, a + b + c + d);

    // Each range is an offset and a length. Here they cover exactly entries b and d.
    const ByteRange dropBD[] = {
        {static_cast<std::int64_t>(a.size()), static_cast<std::int64_t>(b.size())},
        {static_cast<std::int64_t>(a.size() + b.size() + c.size()), static_cast<std::int64_t>(d.size())}};
    ASSERT_TRUE(rewriteContainerWithout(file, dropBD, "A", entryBytes("t", "tail")));
    // The third argument overwrites the start of the kept bytes, here a's length byte. The fourth
    // argument is appended after the kept bytes.
    EXPECT_EQ(readBytes(file), "A" + a.substr(1) + c + entryBytes("t", "tail"));
    // Only c.fld remains in the folder, so the temporary file was removed after the rename.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "temporary left";

    // Ranges out of order or beyond the file are refused, the container untouched.
    const std::string now = readBytes(file);
    const ByteRange beyond[] = {{2, 1000}};
    const ByteRange unordered[] = {{10, 2}, {5, 2}};
    // The range 2 + 1000 ends past the file's end. In the unordered case, the second range starts
    // before the first.
    EXPECT_FALSE(rewriteContainerWithout(file, beyond));
    EXPECT_FALSE(rewriteContainerWithout(file, unordered));
    EXPECT_EQ(readBytes(file), now);
}

TEST(ContainerEntry, FailedRewriteKeepsTheOldContainer)
{
    TempDir dir;
    auto file = dir / "c.fld";
    const std::string old = entryBytes("a", std::string(3000, 'a')) + entryBytes("b", "b");
    writeBytes(file, old);
    // Entry a is 1 + 1 + 4 + 3000 = 3006 bytes long, so this range drops it exactly.
    const ByteRange drop[] = {{0, 3006}};

    // The new container cannot be created at all.
    EXPECT_FALSE(writeContainerWithout(file, dir / "no" / "c.fld", drop));
    // The disk fills while the new container is written.
    {
        FileSizeLimit limit(3500);
        // The 5000-byte tail pushes the new file past the 3500-byte limit, so the rewrite fails
        // before the old container is replaced.
        EXPECT_FALSE(rewriteContainerWithout(file, drop, {}, std::string(5000, 't')));
    }
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "temporary left";
}
