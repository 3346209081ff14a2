/*
 * Tests the catalogue conversion. needsConversion flags any version below 1.4. convertCatalogue
 * moves disk-level entries out of each disk's descr.fld and ico.fld into the shared disks.fld,
 * renaming them with the disk id. It drops empty entries, rebuilds the disk's indexes and reports
 * progress once per disk.
 */
#include "store/catalogue_conversion.h"
#include "store/disk_id.h"
#include "store/indexed_container.h"
#include "store/plain_container.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace verolith;
using verolith::testsupport::TempDir;

TEST(CatalogueConversion, WhichVersionsConvert)
{
    // Versions 1.0 through 1.3 need conversion. 1.4 and later do not.
    EXPECT_TRUE(store::needsConversion({1, 0}));
    EXPECT_TRUE(store::needsConversion({1, 3}));
    EXPECT_FALSE(store::needsConversion({1, 4}));
    EXPECT_FALSE(store::needsConversion({2, 0}));
}

TEST(CatalogueConversion, OldEntriesMoveIntoDisksContainer)
{
    TempDir dir;
    // diskFolderPath returns an optional. It is dereferenced directly here, assuming the id is
    // accepted.
    auto diskFolder = *store::diskFolderPath(dir.path(), "1a2b3c4d");
    std::filesystem::create_directories(diskFolder);
    auto descr = diskFolder / "descr.fld";
    auto ico = diskFolder / "ico.fld";
    ASSERT_TRUE(store::appendNamedEntry(descr, "5_readme.txt", "hello"));
    ASSERT_TRUE(store::appendNamedEntry(descr, "CDNote", "my notes"));
    ASSERT_TRUE(store::appendNamedEntry(descr, "7_file_id.diz", "diz"));
    // An empty entry is only deleted, so no disks.fld entry appears for it.
    ASSERT_TRUE(store::appendNamedEntry(descr, "cdinfo", "")); // empty: only deleted
    ASSERT_TRUE(store::appendNamedEntry(ico, "CDB.ico", "ICON"));

    store::DiskList list;
    auto disk = std::make_unique<store::TCDInfo>();
    disk->DiskId = "1a2b3c4d";
    list.disks.push_back(std::move(disk));
    std::vector<std::pair<int, int>> steps;
    // The callback receives (done, total). With one disk, it is called exactly once, with (1, 1).
    store::convertCatalogue(dir.path(), list, [&](int done, int total) { steps.emplace_back(done, total); });

    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 1}}));
    std::string data;
    auto disks = dir / "disks.fld";
    // CDNote is stored as CD<id>N.TXT and CDB.ico as CD<id>B.ico in disks.fld. The moved entries
    // are gone from descr.fld.
    EXPECT_TRUE(store::readNamedEntry(disks, "CD1a2b3c4dN.TXT", data));
    EXPECT_EQ(data, "my notes");
    EXPECT_TRUE(store::readNamedEntry(disks, "CD1a2b3c4dB.ico", data));
    EXPECT_EQ(data, "ICON");
    EXPECT_FALSE(store::readNamedEntry(disks, "CD1a2b3c4dI.TXT", data));
    EXPECT_FALSE(store::readNamedEntry(descr, "CDNote", data));
    EXPECT_FALSE(store::readNamedEntry(descr, "cdinfo", data));

    // The indexes were rebuilt: entries after the moved one are found at their new place.
    const auto& index = list.disks[0]->DescrIndex;
    // Removing CDNote shifted the entries that followed it, so this lookup succeeds only because
    // the rebuilt DescrIndex holds their new offsets.
    EXPECT_TRUE(store::readEntry(index, descr, "7_file_id.diz", data));
    EXPECT_EQ(data, "diz");
    EXPECT_TRUE(store::readEntry(index, descr, "5_readme.txt", data));
    EXPECT_EQ(data, "hello");
    EXPECT_TRUE(std::filesystem::exists(diskFolder / "descr.idx"));
    EXPECT_TRUE(std::filesystem::exists(diskFolder / "ico.idx"));
}
