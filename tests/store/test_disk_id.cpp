/*
 * Checks the disk-id helpers. Serial numbers become lower-case hex ids, and the next folder id is
 * built from the folder numbers already in a list. Serial ids get a dashed display form, and ids
 * map to data-folder names only when they cannot point outside that folder. Records are built with
 * a small helper, and results are compared as plain strings and paths.
 */
#include "store/disk_id.h"
#include "store/disk_list.h"

#include <gtest/gtest.h>

using namespace verolith::store;

namespace {

// Makes one heap record per (id, kind) pair, in the order given. Only DiskId and Kind are set;
// every other field keeps its default.
std::vector<std::unique_ptr<TCDInfo>> disksWithIds(std::initializer_list<std::pair<const char*, int>> ids)
{
    std::vector<std::unique_ptr<TCDInfo>> disks;
    for (auto [id, kind] : ids) {
        disks.push_back(std::make_unique<TCDInfo>());
        disks.back()->DiskId = id;
        disks.back()->Kind = kind;
    }
    return disks;
}

} // namespace

TEST(DiskId, FromSerialIsLowerHexWithoutLeadingZeros)
{
    // A serial id varies in length: 0x002B3C4D gives six characters, not eight, and zero gives the
    // single digit 0.
    EXPECT_EQ(diskIdFromSerial(0x1A2B3C4D), "1a2b3c4d");
    EXPECT_EQ(diskIdFromSerial(0x002B3C4D), "2b3c4d");
    EXPECT_EQ(diskIdFromSerial(0xFFFFFFFF), "ffffffff");
    EXPECT_EQ(diskIdFromSerial(0), "0");
}

TEST(DiskId, NextFolderIdCountsOnlyFolderDisks)
{
    EXPECT_EQ(nextFolderDiskId({}), "FLD1");
    // Discs never count, whatever their id; an unreadable number counts as 0.
    auto disks = disksWithIds({{"FLD3", kFolderKind},
                               {"FLD10", kFolderKind},
                               {"FLDxy", kFolderKind},
                               {"FLD500", kDiscKind},
                               {"1a2b3c4d", kDiscKind}});
    // The highest folder number is 10, with FLD3 read as 3 and FLDxy read as 0, so the result is
    // 11. FLD500 is left out because it is a disc.
    EXPECT_EQ(nextFolderDiskId(disks), "FLD11");
    EXPECT_EQ(nextFolderDiskId(disksWithIds({{"xfld", kFolderKind}})), "FLD1");
}

TEST(DiskId, NextFolderIdNeverOutgrowsTheIdLength)
{
    // FLD100000 would be read back as FLD10000, another disk's folder.
    auto disks = disksWithIds({{"FLD1", kFolderKind}, {"FLD99999", kFolderKind}, {"FLD2", kFolderKind}});
    // With FLD99999 present, the result falls back to FLD3, the number after FLD1 and FLD2,
    // instead of the six-digit FLD100000.
    EXPECT_EQ(nextFolderDiskId(disks), "FLD3");
    EXPECT_EQ(nextFolderDiskId(disksWithIds({{"FLD$7FFFFFFF", kFolderKind}})), "FLD1");
}

TEST(DiskId, DisplayForm)
{
    EXPECT_EQ(formatSerialDiskId("1a2b3c4d"), "1a2b-3c4d");
    EXPECT_EQ(formatSerialDiskId("2b3c4d"), "2b3c-4d");
    // Only the first eight characters are shown, so a ten-character id loses its last two. The
    // dash follows the fourth character.
    EXPECT_EQ(formatSerialDiskId("1a2b3c4d5e"), "1a2b-3c4d");
}

TEST(DiskId, FolderNameStaysInsideTheDataFolder)
{
    EXPECT_EQ(diskFolderName("1a2b3c4d"), "CD1a2b3c4d");
    EXPECT_EQ(diskFolderPath("/data", "FLD3"), std::filesystem::path("/data/CDFLD3"));
    // Ids containing a path separator, an escaped separator or a NUL byte give no folder name at
    // all.
    EXPECT_EQ(diskFolderName("/../.."), std::nullopt);
    EXPECT_EQ(diskFolderName("<2F>.."), std::nullopt); // escaped "/"
    // The explicit length of 3 keeps the embedded NUL in the view; a plain literal would end at
    // it.
    EXPECT_EQ(diskFolderName(std::string_view("a\0b", 3)), std::nullopt);
}
