/*
 * Tests the catalogue clean-up, which removes disks whose folder lacks a finished listing and
 * deletes CD folders that no disk claims. It also checks that, on the older layout, loose files
 * are pruned from the kept disk folders. A final test checks that loading a disk list drops an id
 * that is not a plain folder name, so nothing outside the data folder is touched.
 */
#include "store/catalogue_cleanup.h"
#include "store/disk_list.h"
#include "support/temp_dir.h"
#include "support/writer_lock.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace verolith;
using namespace verolith::store;
using testsupport::TempDir;
using testsupport::writeBytes;
namespace fs = std::filesystem;

namespace {

// Creates one default TCDInfo per id, with only DiskId set. This is the minimal disk list the
// clean-up needs.
std::vector<std::unique_ptr<TCDInfo>> disksWithIds(std::initializer_list<const char*> ids)
{
    std::vector<std::unique_ptr<TCDInfo>> disks;
    for (const char* id : ids) {
        disks.push_back(std::make_unique<TCDInfo>());
        disks.back()->DiskId = id;
    }
    return disks;
}

std::vector<std::string> idsOf(const std::vector<std::unique_ptr<TCDInfo>>& disks)
{
    std::vector<std::string> ids;
    for (const auto& d : disks)
        ids.push_back(d->DiskId);
    return ids;
}

// Creates the folder and writes a one-byte file for each name given.
void makeFolder(const fs::path& folder, std::initializer_list<const char*> files)
{
    fs::create_directories(folder);
    for (const char* f : files)
        writeBytes(folder / f, "x");
}

} // namespace

TEST(CatalogueCleanup, DropsUnfinishedDisksAndStrayFolders)
{
    TempDir dir;
    const auto& data = dir.path();
    makeFolder(data / "CDaaaa", {"Files.Lst", "descr.fld"});
    // Files1.Lst next to the listing marks a scan that never finished, so disk bbbb is dropped
    // even though it has a listing.
    makeFolder(data / "CDbbbb", {"files.lst", "Files1.Lst"}); // scan never finished
    makeFolder(data / "CDdddd", {"descr.fld"});               // listing missing
    makeFolder(data / "CD99", {"notes.txt"});                 // in no disk line
    // Only folders whose names start with an uppercase "CD" are subject to clean-up. xCDy, cdlower
    // and .CDhidden stay in place.
    makeFolder(data / "xCDy", {"FILES.LST"});
    makeFolder(data / "Files", {"0.fld"});
    makeFolder(data / "cdlower", {}); // "CD" is matched with its case
    makeFolder(data / ".CDhidden", {});
    // A folder named files.lst does not count as a listing, so disk eeee is dropped.
    fs::create_directories(data / "CDeeee" / "files.lst"); // a folder is not the listing
    writeBytes(data / "CD.lst", "");

    // Disk cccc has no folder at all, so it is dropped as well.
    auto disks = disksWithIds({"aaaa", "bbbb", "cccc", "dddd", "eeee"});
    CleanupReport report = cleanCatalogue(data, disks, false);

    // The removed ids are sorted before comparing, because the test does not depend on the order
    // in which they are reported.
    EXPECT_EQ(idsOf(disks), std::vector<std::string>{"aaaa"});
    std::vector<std::string> removed = report.removedDiskIds;
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"bbbb", "cccc", "dddd", "eeee"}));
    // CD99 belongs to no disk and is deleted whole, together with the unrelated file inside it.
    for (const char* gone : {"CDbbbb", "CDdddd", "CDeeee", "CD99"})
        EXPECT_FALSE(fs::exists(data / gone)) << gone;
    for (const char* kept :
         {"CDaaaa/Files.Lst", "CDaaaa/descr.fld", "xCDy", "Files/0.fld", "cdlower", ".CDhidden", "CD.lst"})
        EXPECT_TRUE(fs::exists(data / kept)) << kept;
}

TEST(CatalogueCleanup, OldLayoutKeepsOnlyContainersAndListing)
{
    // With the below14 flag set, loose files other than the listing and the .fld/.idx containers
    // are deleted, whatever their case or extension. Subfolders are kept either way. The disk
    // itself stays in both runs.
    for (bool below14 : {false, true}) {
        TempDir dir;
        const auto& data = dir.path();
        makeFolder(data / "CD1a2b", {"Files.Lst", "descr.fld", "ICO.IDX", "old.txt", "noext", ".hidden"});
        makeFolder(data / "CD1a2b" / "sub", {"inner.txt"});
        auto disks = disksWithIds({"1a2b"});
        cleanCatalogue(data, disks, below14);

        EXPECT_EQ(disks.size(), 1u);
        for (const char* kept : {"Files.Lst", "descr.fld", "ICO.IDX", "sub/inner.txt"})
            EXPECT_TRUE(fs::exists(data / "CD1a2b" / kept)) << kept;
        for (const char* old : {"old.txt", "noext", ".hidden"})
            EXPECT_EQ(fs::exists(data / "CD1a2b" / old), !below14) << old;
    }
}

TEST(CatalogueCleanup, IdThatIsNoFolderNameDeletesNothingOutside)
{
    TempDir dir;
    auto data = dir / "data";
    makeFolder(data / "CD", {"files.lst"});
    makeFolder(dir / "precious", {"keep.txt"});
    // The id "/../.." would point outside the data folder.
    writeBytes(data / "CD.lst", "/../..*x*y*1*1*1*\r\n");

    DiskList list;
    // Loading still succeeds, but the line is dropped. Neither the folder named CD nor files
    // outside the data folder are removed.
    ASSERT_EQ(loadDiskList(testsupport::writerLock(data), list, false).status, LoadStatus::Loaded);
    EXPECT_TRUE(list.disks.empty());
    EXPECT_TRUE(fs::exists(dir / "precious" / "keep.txt"));
    EXPECT_TRUE(fs::exists(data / "CD" / "files.lst"));
}
