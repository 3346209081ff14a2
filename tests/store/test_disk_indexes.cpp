/*
 * Exercises the per-disk index builder and loader for the ico.fld and descr.fld containers.
 * rebuildDiskIndexes walks each container, keeps its numerically keyed entries as (key, offset)
 * pairs sorted by key, and writes them to ico.idx and descr.idx. loadDiskIndexes reads those files
 * as stored and falls back to rebuilding both when either file is missing. Further cases cover a
 * damaged container, an unreadable index file and an index file that cannot be written. Each of
 * these has a defined outcome.
 */
#include "container_fixture.h"
#include "store/disk_indexes.h"
#include "store/indexed_container.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace verolith;
using namespace verolith::store;
using namespace verolith::testsupport;
namespace fs = std::filesystem;

namespace {

// As the index expectations below show, 3.ico starts at offset 0 and 1_b.ico at offset 29, after
// the first two entries.
const std::string kIco = entryBytes("3.ico", "i3") + entryBytes("volume", "no key") + entryBytes("1_b.ico", "i1");
// The 100-byte payload pushes the second 12-keyed entry to offset 124.
const std::string kDescr =
    entryBytes("12_EXEInfo", std::string(100, 'e')) + entryBytes("2005", "") + entryBytes("12_MP3Info", "m");

} // namespace

TEST(DiskIndexes, RebuildIndexesKeyedEntriesAndWritesTheFiles)
{
    TempDir dir;
    writeBytes(dir / "ico.fld", kIco);
    writeBytes(dir / "descr.fld", kDescr);
    // Both arrays start with a dummy pair, so the result shows that a rebuild replaces their
    // contents rather than appending to them.
    TSortArray ico{{99, 99}}, descr{{99, 99}};
    rebuildDiskIndexes(dir.path(), ico, descr);

    // Pairs are sorted by key, not by container position: key 1 at offset 29 comes before key 3 at
    // offset 0. The volume entry gets no pair.
    EXPECT_EQ(ico, (TSortArray{{1, 29}, {3, 0}}));
    EXPECT_EQ(descr, (TSortArray{{12, 0}, {12, 124}}));
    EXPECT_EQ(readBytes(dir / "ico.idx"), indexBytes({{1, 29}, {3, 0}}));
    EXPECT_EQ(readBytes(dir / "descr.idx"), indexBytes({{12, 0}, {12, 124}}));
    std::string data;
    // The lookup name differs in case from the stored 12_MP3Info, and two pairs share key 12. The
    // right entry is still found by its name.
    EXPECT_TRUE(readEntry(descr, dir / "descr.fld", "12_mp3info", data));
    EXPECT_EQ(data, "m");
}

TEST(DiskIndexes, DamagedOrMissingContainerGivesAnEmptyIndex)
{
    TempDir dir;
    // The appended entry is cut short, which damages descr.fld; ico.fld does not exist at all.
    writeBytes(dir / "descr.fld", kDescr + entryBytes("13_x", "cut", 50));
    TSortArray ico{{1, 1}}, descr{{1, 1}};
    rebuildDiskIndexes(dir.path(), ico, descr);
    EXPECT_TRUE(ico.empty());
    EXPECT_TRUE(descr.empty());
    // Both index files are still written, the descr one empty, so a later load finds them and does
    // not rebuild.
    EXPECT_EQ(readBytes(dir / "descr.idx"), "");
    EXPECT_TRUE(fs::exists(dir / "ico.idx"));
}

TEST(DiskIndexes, LoadReadsWholeRecordsOrRebuildsWhenAFileIsMissing)
{
    TempDir dir;
    writeBytes(dir / "ico.fld", kIco);
    writeBytes(dir / "descr.fld", kDescr);
    // Index files as stored, whatever the containers say; a part record is dropped.
    writeBytes(dir / "ico.idx", indexBytes({{5, 7}}) + "\x01\x02\x03");
    writeBytes(dir / "descr.idx", indexBytes({{12, 0}, {40, 1}}));
    TSortArray ico, descr;
    loadDiskIndexes(dir.path(), ico, descr);
    // The three trailing bytes fall short of a whole record and are dropped. The pair 5,7 is taken
    // as stored, even though ico.fld has no key 5.
    EXPECT_EQ(ico, (TSortArray{{5, 7}}));
    EXPECT_EQ(descr, (TSortArray{{12, 0}, {40, 1}}));

    fs::remove(dir / "descr.idx");
    // With descr.idx gone, both indexes are rebuilt from the containers and the missing file is
    // written again.
    loadDiskIndexes(dir.path(), ico, descr);
    EXPECT_EQ(ico, (TSortArray{{1, 29}, {3, 0}})) << "both are rebuilt";
    EXPECT_EQ(descr, (TSortArray{{12, 0}, {12, 124}}));
    EXPECT_EQ(readBytes(dir / "descr.idx"), indexBytes({{12, 0}, {12, 124}}));

    // An index file that cannot be read gives an empty index.
    fs::remove(dir / "ico.idx");
    // A directory in the file's place makes its read fail. Only ico is affected; descr.idx still
    // loads.
    fs::create_directory(dir / "ico.idx");
    loadDiskIndexes(dir.path(), ico, descr);
    EXPECT_TRUE(ico.empty());
    EXPECT_EQ(descr, (TSortArray{{12, 0}, {12, 124}}));
}

TEST(DiskIndexes, RebuiltIndexIsKeptWhenItsFileCannotBeWritten)
{
    TempDir dir;
    writeBytes(dir / "descr.fld", kDescr);
    // The index's temporary file cannot be created, as in a folder that cannot be written.
    fs::create_directory(dir / "descr.idx.tmp~");
    TSortArray ico, descr;
    loadDiskIndexes(dir.path(), ico, descr);
    EXPECT_FALSE(fs::exists(dir / "descr.idx"));
    // The rebuilt pairs stay in memory even though no index file exists.
    EXPECT_EQ(descr, (TSortArray{{12, 0}, {12, 124}}));
}
