/*
 * Tests the named-entry container functions on a file in a temporary folder, and compares whole
 * file bytes with the fixture's entryBytes so that entry order, name spelling and untouched
 * neighbours are all checked. Appending keeps duplicates. Reads and deletes take the first entry
 * whose name matches with only A-Z folded. Replace drops every match and appends one entry.
 * moveEntry removes the entry from the source and, like replace, drops matches in the destination
 * before appending. Damaged, missing or unwritable files must leave the bytes on disk unchanged.
 */
#include "container_fixture.h"
#include "store/plain_container.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace verolith;
using namespace verolith::store;
using namespace verolith::testsupport;
namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& container, std::string_view name)
{
    std::string data = "stale";
    if (!readNamedEntry(container, name, data))
        return data.empty() ? "<none>" : "<not emptied>";
    return data;
}

} // namespace

TEST(PlainContainer, AppendReadDeleteReplaceByteExact)
{
    TempDir dir;
    auto fld = dir / "disks.fld";
    ASSERT_TRUE(appendNamedEntry(fld, "CD1a2b", "first"));
    ASSERT_TRUE(appendNamedEntry(fld, "CDff", ""));
    ASSERT_TRUE(appendNamedEntry(fld, "cd1A2B", "second"));
    // Append never merges entries: all three are stored in call order, although two of the names
    // are equal once A-Z is folded.
    EXPECT_EQ(readBytes(fld), entryBytes("CD1a2b", "first") + entryBytes("CDff", "") + entryBytes("cd1A2B", "second"));

    EXPECT_EQ(read(fld, "cd1a2b"), "first") << "the first of the name, A-Z folded";
    EXPECT_EQ(read(fld, "CDFF"), "");
    // A prefix of a stored name does not match, and the empty name matches nothing.
    EXPECT_EQ(read(fld, "CD"), "<none>");
    EXPECT_EQ(read(fld, ""), "<none>");

    // Only the first match goes: "CD1a2b" is removed and the later "cd1A2B", with the same folded
    // name, stays.
    EXPECT_TRUE(deleteNamedEntry(fld, "CD1A2B"));
    EXPECT_EQ(readBytes(fld), entryBytes("CDff", "") + entryBytes("cd1A2B", "second"));

    ASSERT_TRUE(appendNamedEntry(fld, "CD1a2b", "third"));
    ASSERT_TRUE(replaceNamedEntry(fld, "Cd1a2b", "new"));
    // Replace removed both "cd1A2B second" and "CD1a2b third" and appended one entry at the end,
    // spelled as the caller gave it.
    EXPECT_EQ(readBytes(fld), entryBytes("CDff", "") + entryBytes("Cd1a2b", "new"));

    // "-1" is never replaced, only added to.
    ASSERT_TRUE(replaceNamedEntry(fld, "-1", "a"));
    ASSERT_TRUE(replaceNamedEntry(fld, "-1", "b"));
    EXPECT_EQ(readBytes(fld),
              entryBytes("CDff", "") + entryBytes("Cd1a2b", "new") + entryBytes("-1", "a") + entryBytes("-1", "b"));
}

TEST(PlainContainer, OnlyAsciiLettersFold)
{
    TempDir dir;
    auto fld = dir / "disks.fld";
    ASSERT_TRUE(appendNamedEntry(fld, "\xDF", "cyrillic capital")); // "Я" in 1251
    // The two bytes differ by 0x20, as an ASCII case pair does, yet folding covers only A-Z, so
    // the lookup misses.
    EXPECT_EQ(read(fld, "\xFF"), "<none>");                         // "я"
    EXPECT_EQ(read(fld, "\xDF"), "cyrillic capital");
}

TEST(PlainContainer, DataLargerThanOneCopyPiece)
{
    TempDir dir;
    auto fld = dir / "disks.fld";
    // Three full pieces plus a 17-byte tail, so copying crosses piece boundaries and ends on a
    // partial piece; the varying byte pattern makes a skipped or repeated piece change the result.
    std::string big(3 * kCopyPiece + 17, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + i / 251);
    ASSERT_TRUE(appendNamedEntry(fld, "a", "x"));
    ASSERT_TRUE(appendNamedEntry(fld, "big", big));
    ASSERT_TRUE(appendNamedEntry(fld, "c", "z"));
    EXPECT_EQ(read(fld, "big"), big);
    ASSERT_TRUE(deleteNamedEntry(fld, "a"));
    EXPECT_EQ(readBytes(fld), entryBytes("big", big) + entryBytes("c", "z"));
}

TEST(PlainContainer, DamagedOrMissingContainer)
{
    const std::string good = entryBytes("a", "A") + entryBytes("b", "B");
    const struct {
        const char* what;
        std::string bytes;
        const char* name;
        const char* expected;
    } cases[] = {
        {"match before damage", good + entryBytes("c", "C", 99), "b", "B"},
        {"match after damage", entryBytes("x", "X", 99) + good, "a", "<none>"},
        {"the damaged entry itself", good + entryBytes("c", "C", 99), "c", "<none>"},
        {"negative size", entryBytes("c", "", -1) + good, "b", "<none>"},
        {"trailing half header",
         good
             + "\x05"
               "ab",
         "b", "B"},
    };
    TempDir dir;
    auto fld = dir / "disks.fld";
    // The third entryBytes argument overrides the stored size. An entry whose size runs past the
    // file or is negative hides every entry after it, matches before it are still found, and a
    // trailing partial header after good entries is ignored.
    for (const auto& c : cases) {
        writeBytes(fld, c.bytes);
        EXPECT_EQ(read(fld, c.name), c.expected) << c.what;
        // Whenever the name is not found, delete must fail and leave every byte of the damaged
        // file as it was.
        if (std::string_view(c.expected) == "<none>") {
            EXPECT_FALSE(deleteNamedEntry(fld, c.name)) << c.what;
            EXPECT_EQ(readBytes(fld), c.bytes) << c.what;
        }
    }
    EXPECT_EQ(read(dir / "missing.fld", "a"), "<none>");
    EXPECT_FALSE(deleteNamedEntry(dir / "missing.fld", "a"));
    // Neither the read nor the failed delete creates the missing container.
    EXPECT_FALSE(fs::exists(dir / "missing.fld"));
}

TEST(PlainContainer, FailedReplaceKeepsTheOldEntry)
{
    TempDir dir;
    auto fld = dir / "disks.fld";
    ASSERT_TRUE(appendNamedEntry(fld, "CD1", std::string(1000, 'o')));
    const std::string before = readBytes(fld);
    {
        // The size cap holds only inside this block, so the 5000-byte replacement cannot be
        // written in full.
        FileSizeLimit limit(2000); // the disk fills while the new data is written
        EXPECT_FALSE(replaceNamedEntry(fld, "CD1", std::string(5000, 'n')));
    }
    EXPECT_EQ(readBytes(fld), before);
    // The folder must hold only the container itself, so no partly written temporary file is left
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "temporary left";
}

TEST(PlainContainer, moveEntry)
{
    TempDir dir;
    auto src = dir / "disks.fld";
    auto dst = dir / "other.fld";

    // An empty entry is only deleted: nothing is written to the destination.
    writeBytes(src, entryBytes("old", "") + entryBytes("keep", "k"));
    // Lookup in the source folds case, so "OLD" finds "old".
    EXPECT_TRUE(moveEntry(src, "OLD", dst, "new"));
    EXPECT_EQ(readBytes(src), entryBytes("keep", "k"));
    EXPECT_FALSE(fs::exists(dst));

    writeBytes(src, entryBytes("old", "data") + entryBytes("keep", "k"));
    writeBytes(dst, entryBytes("new", "replaced") + entryBytes("x", "x"));
    EXPECT_TRUE(moveEntry(src, "old", dst, "new"));
    EXPECT_EQ(readBytes(src), entryBytes("keep", "k"));
    // The destination's old "new" entry is dropped and the moved entry is appended after "x".
    EXPECT_EQ(readBytes(dst), entryBytes("x", "x") + entryBytes("new", "data"));

    // Within one container under the same name (another letter case): the data stays.
    writeBytes(src, entryBytes("CDab", "props") + entryBytes("keep", "k"));
    // A differently spelled path to the same file is still treated as one container: the entry
    // ends up once, at the end, with the new spelling.
    EXPECT_TRUE(moveEntry(src, "CDab", dir / "." / "disks.fld", "CDAB"));
    EXPECT_EQ(readBytes(src), entryBytes("keep", "k") + entryBytes("CDAB", "props"));

    // Within one container to another name.
    EXPECT_TRUE(moveEntry(src, "cdab", src, "CDcd"));
    EXPECT_EQ(readBytes(src), entryBytes("keep", "k") + entryBytes("CDcd", "props"));

    // The destination cannot be written: the source keeps the entry.
    EXPECT_FALSE(moveEntry(src, "CDcd", dir / "no" / "disks.fld", "CDcd"));
    EXPECT_EQ(readBytes(src), entryBytes("keep", "k") + entryBytes("CDcd", "props"));
}
