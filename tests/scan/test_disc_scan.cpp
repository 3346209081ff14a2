// A disc scan end to end: an ISO image made at test time sits in a fake drive whose
// mount point is a plain folder holding the same tree (these machines cannot mount
// ISO images). The disk id is the image's serial, the listing is the tree's, and the
// disc's icons and properties reach "disks.fld" only with the stored disk.

#include "scan_fixture.h"

#include "extract/pe_fixture.h"
#include "extract/stored_icons.h"
#include "platform/disc_query.h"
#include "platform/fake_drives.h"
#include "store/disk_id.h"
#include "store/disk_info.h"
#include "store/plain_container.h"
#include "support/disc_images.h"

#include "support/missing_tool.h"
#include <gtest/gtest.h>

#include <map>

using namespace verolith;
using namespace verolith::scantest;

namespace {

// Adds to Catalogue a tree with an icon named by AUTORUN.INF, an ISO image of that tree, and a
// fake drive at dir/sr0 whose mount point is the tree itself, with 650 << 20 (681 574 400) total
// bytes.
struct DiscCatalogue : Catalogue {
    platform::FakeDrives drives;
    bool haveImage = false;

    DiscCatalogue()
    {
        makeFile(tree() / "readme.txt", 120);
        makeFile(tree() / "Setup" / "data.cab", 4000);
        testsupport::FixtureIcon small{16, 8, testsupport::iconImage(16, 8, 's'), 1};
        testsupport::FixtureIcon large{32, 8, testsupport::iconImage(32, 8, 'l'), 2};
        testsupport::writeBytes(tree() / "Setup" / "Disc.ico", testsupport::iconFile({small, large}));
        testsupport::writeBytes(tree() / "AUTORUN.INF", "[autorun]\r\nopen=setup.exe\r\nicon=setup\\disc.ico\r\n");
        // writeBytes leaves the current time, so these two files are stamped like the ones
        // makeFile creates.
        for (const auto& p : {tree() / "Setup" / "Disc.ico", tree() / "AUTORUN.INF"})
            setTime(p, kFeb2004);
        // Setup changed its modification time when Disc.ico was written into it, so it is stamped
        // again.
        makeFolder(tree() / "Setup");
        // False when the image cannot be made; each test then stops through MISSING_TOOL before
        // scanning.
        haveImage = testsupport::makeIsoImage(tree(), dir / "games.iso", "GAMES", true);
        drives.fakes.push_back({{dir / "sr0", "ACME"}, dir / "games.iso", tree(), {650 << 20, 0}});
    }

    // Computed straight from the image's bytes, so the expected id does not depend on the scan's
    // own reading of the drive.
    std::uint32_t serial() const { return testsupport::expectedIsoSerial(testsupport::readBytes(dir / "games.iso")); }
    std::string diskId() const { return store::diskIdFromSerial(serial()); }

    // The request goes through the fake drive: root becomes the query's mount point, and label,
    // serial and size come from the query, replacing what request() put there.
    scan::ScanRequest discRequest(const store::DiskProperties& properties)
    {
        platform::DiscQuery query = platform::discToScan(drives, dir / "sr0");
        EXPECT_TRUE(query.disc) << platform::describeDiscError(query.error);
        scan::ScanRequest r = request();
        r.mode = scan::ScanMode::Disc;
        r.root = *query.disc->mountPoint;
        r.volume = {query.disc->volume.label, query.disc->volume.serial, query.disc->sizes.totalBytes};
        r.mediumProperties = properties;
        return r;
    }

    // Returns the payload of every entry of that name in disks.fld, starting at offset 0, so a
    // replaced entry stored twice shows up as two elements.
    std::vector<std::string> entries(const std::string& name) const
    {
        std::vector<std::string> found;
        store::ContainerFile file(data() / "disks.fld");
        for (const store::ByteRange& r : store::findAllNamedEntries(file, 0, name)) {
            std::string bytes;
            auto header = file.readHeader(r.start);
            EXPECT_TRUE(header && file.readData(header->dataOffset, header->size, bytes));
            found.push_back(bytes);
        }
        return found;
    }

    // Every file of the data folder with its bytes.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(data()))
            files[fs::relative(e.path(), data()).native()] =
                e.is_regular_file() ? testsupport::readBytes(e.path()) : "/";
        return files;
    }
};

const store::DiskProperties kSony{"Sony", "", "700 \xCC\xE1", "CD-R"};
const store::DiskProperties kTdk{"TDK", "", "650 \xCC\xE1", "CD-RW"};

} // namespace

TEST(DiscScan, ThroughAFakeDriveTheTreeIsListedUnderTheSerial)
{
    DiscCatalogue c;
    if (!c.haveImage)
        MISSING_TOOL("xorriso");
    // Scanned with the first set of medium properties, which must come back from the stored info
    // entry.
    scan::ScanOutcome disc = c.run(c.discRequest(kSony));
    ASSERT_EQ(disc.result, scan::ScanResult::Stored);
    EXPECT_EQ(disc.diskId, c.diskId());

    // The same tree scanned as a folder lists the same lines.
    scan::ScanOutcome folder = c.run(c.request());
    ASSERT_EQ(folder.result, scan::ScanResult::Stored);
    EXPECT_NE(c.listing(disc.diskId), "<missing>");
    // Identical listings show that a disc scan walks the mount point just as a folder scan walks
    // the tree.
    EXPECT_EQ(c.listing(disc.diskId), c.listing(folder.diskId));

    const store::TCDInfo* stored = store::findDiskById(c.list, c.diskId());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Kind, store::kDiscKind);
    EXPECT_EQ(stored->VolLabel, "GAMES");
    // The size comes from the fake drive's sizes, not from request()'s 1000000.
    EXPECT_EQ(stored->DiskSize, 650 << 20);
    EXPECT_EQ(stored->Producer, "Sony");
    EXPECT_EQ(stored->DiscTypeIndex, 1); // CD-R
    EXPECT_NE(store::readWholeFile(c.data() / "CD.lst").value_or("").find(c.diskId() + "*"), std::string::npos);

    // Expected icons come from the same AUTORUN.INF reader, applied to the tree.
    const extract::IconPair icons = extract::getAutorunIcons(c.tree());
    ASSERT_FALSE(icons.large.empty());
    EXPECT_EQ(c.entries(store::discIconEntryName(c.diskId())), std::vector<std::string>{icons.large});
    EXPECT_EQ(c.entries(store::smallDiscIconEntryName(c.diskId())), std::vector<std::string>{icons.small});
    EXPECT_EQ(c.entries(store::infoEntryName(c.diskId())), std::vector<std::string>{store::formatInfoFile(kSony)});
    EXPECT_TRUE(c.entries(store::infoEntryName(folder.diskId)).empty()) << "a folder scan stores no properties";
}

TEST(DiscScan, ScanningTheDiscAgainReplacesItsIconsAndProperties)
{
    DiscCatalogue c;
    if (!c.haveImage)
        MISSING_TOOL("xorriso");
    ASSERT_EQ(c.run(c.discRequest(kSony)).result, scan::ScanResult::Stored);
    ASSERT_TRUE(store::saveDiskDescription(c.data(), c.diskId(), "my games\r\n"));
    // Without AUTORUN.INF the rescan finds no disc icon.
    fs::remove(c.tree() / "AUTORUN.INF");
    ASSERT_EQ(c.run(c.discRequest(kTdk)).result, scan::ScanResult::Stored);
    // Each icon entry is replaced by one empty entry, not removed and not stored twice.
    EXPECT_EQ(c.entries(store::discIconEntryName(c.diskId())), std::vector<std::string>{""});
    EXPECT_EQ(c.entries(store::smallDiscIconEntryName(c.diskId())), std::vector<std::string>{""});
    EXPECT_EQ(c.entries(store::infoEntryName(c.diskId())), std::vector<std::string>{store::formatInfoFile(kTdk)});
    // A saved description is not replaced when the disc is scanned again.
    EXPECT_EQ(store::readDiskDescription(c.data(), c.diskId()), "my games\r\n");
    // The same serial gives the same id, so the rescan replaces the disk record rather than adding
    // one.
    EXPECT_EQ(c.list.disks.size(), 1u);
}

TEST(DiscScan, AStoppedOrFailedDiscScanLeavesTheCatalogueAsItWas)
{
    // Each step gets a fresh catalogue; fault returns false only when the session reaches the
    // named step.
    for (const char* step : {"discard", "walked", "indexes-saved", "staged", "list-written", "disk-info-written"}) {
        SCOPED_TRACE(step);
        DiscCatalogue c;
        if (!c.haveImage)
            MISSING_TOOL("xorriso");
        ASSERT_EQ(c.run(c.discRequest(kSony)).result, scan::ScanResult::Stored);
        // A description under another id puts one more file into the data folder, so the snapshot
        // also covers data unrelated to this disk.
        ASSERT_TRUE(store::saveDiskDescription(c.data(), "other", "another disk\r\n"));
        // A new file makes the second scan's listing differ, so any stored part of it would change
        // the snapshot.
        makeFile(c.tree() / "new.txt", 10);
        const auto before = c.snapshot();

        scan::FixedAnswers keep(scan::StopAnswer::StopKeep);
        scan::ScanServices services;
        services.questions = &keep;
        services.fault = [step](std::string_view at) { return at != step; };
        scan::ScanSession session(c.lock, c.list, c.discRequest(kTdk), services);
        ASSERT_TRUE(session.ready());
        session.start();
        // For "discard" the session is also stopped with stop(false) right after it starts.
        if (std::string_view(step) == "discard")
            session.stop(false);
        scan::ScanOutcome outcome = session.finish(c.lock, c.list, c.diskListState);
        // Any result but Stored is accepted; the snapshot comparison is what shows nothing was
        // written.
        EXPECT_NE(outcome.result, scan::ScanResult::Stored);
        EXPECT_EQ(c.snapshot(), before);
    }
}

TEST(DiscScan, ADecidedChangeIsFinishedWithTheDiscsInformation)
{
    DiscCatalogue c;
    if (!c.haveImage)
        MISSING_TOOL("xorriso");
    scan::ScanServices services;
    // Failing at "journal-written" leaves a change that was decided but not carried out.
    services.fault = [](std::string_view at) { return at != "journal-written"; };
    scan::ScanOutcome outcome = c.run(c.discRequest(kSony), services);
    ASSERT_EQ(outcome.result, scan::ScanResult::Stored);
    // The scan reports Stored while the disk list is not yet saved.
    EXPECT_FALSE(outcome.diskListSaved);
    EXPECT_TRUE(c.entries(store::infoEntryName(c.diskId())).empty()) << "not before the change is finished";

    // Recovery finishes the decided change: the info entry, one icon entry and the CD.lst line
    // appear, and disks.fld.next is gone.
    store::recoverInterruptedChange(c.data());
    EXPECT_EQ(c.entries(store::infoEntryName(c.diskId())), std::vector<std::string>{store::formatInfoFile(kSony)});
    EXPECT_EQ(c.entries(store::discIconEntryName(c.diskId())).size(), 1u);
    EXPECT_NE(store::readWholeFile(c.data() / "CD.lst").value_or("").find(c.diskId() + "*"), std::string::npos);
    EXPECT_FALSE(fs::exists(c.data() / "disks.fld.next"));
}
