/*
 * Exercises disc lookup against fake drives and the Linux drive listing against a fake block tree.
 * TwoDrives builds a small folder, an ISO image of it and two fake drives, of which only the
 * second holds that image and is mounted at the folder. The discToScan tests name that disc by
 * device, link or mount point, then break one thing at a time to get each error. findDiscDrive is
 * checked against the serial read from the image itself. The LinuxDrives tests need no real
 * hardware: a temporary folder stands in for the block tree and the device folder.
 */
#include "platform/disc_query.h"
#include "platform/fake_drives.h"
#include "platform/linux_drives.h"
#include "store/disk_id.h"
#include "support/disc_images.h"
#include "support/temp_dir.h"

#include "support/missing_tool.h"
#include <gtest/gtest.h>

#include <functional>

using namespace verolith;
using platform::DiscErrorCode;
using platform::FakeDrive;
using platform::FakeDrives;
using testsupport::TempDir;

namespace {

// Two drives; the second holds a disc made from a small tree and is mounted there.
struct TwoDrives {
    TempDir dir;
    FakeDrives drives;
    // Stays false when the image could not be made; every test checks it and reports a missing
    // tool before relying on the image.
    bool haveImage = false;

    TwoDrives()
    {
        const auto tree = dir / "MUSIC";
        std::filesystem::create_directories(tree);
        testsupport::writeBytes(tree / "track.txt", "la la\n");
        haveImage = testsupport::makeIsoImage(tree, dir / "music.iso", "MUSIC", true);
        // Device nodes stand in as plain files, so links to them resolve.
        testsupport::writeBytes(dir / "sr0", "");
        testsupport::writeBytes(dir / "sr1", "");
        // The first drive has no image, no mount point and empty sizes, so it reads as an empty
        // drive. The second reports 700 << 20 bytes (734003200) as its total, and the tests expect
        // exactly that value back rather than the image's own size.
        drives.fakes.push_back({{dir / "sr0", "ACME DVD-1"}, std::nullopt, std::nullopt, {}});
        drives.fakes.push_back({{dir / "sr1", "ACME DVD-2"}, dir / "music.iso", tree, {700 << 20, 0}});
    }
    // Reads the serial straight from the image file, independent of any drive, so it is only
    // meaningful when haveImage is true.
    std::uint32_t serial() { return platform::readMediumVolume(dir / "music.iso").volume->serial; }
};

} // namespace

TEST(DiscQuery, TheDiscToScanIsNamedByDeviceLinkOrMountPoint)
{
    TwoDrives t;
    if (!t.haveImage)
        MISSING_TOOL("xorriso");
    std::filesystem::create_symlink(t.dir / "sr1", t.dir / "cdrom");
    // The device, a symlink to it, the mount point and the mount point with a trailing slash must
    // all resolve to the same disc in sr1.
    const std::vector<std::filesystem::path> names{t.dir / "sr1", t.dir / "cdrom", t.dir / "MUSIC",
                                                   (t.dir / "MUSIC").string() + "/"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        platform::DiscQuery query = platform::discToScan(t.drives, name);
        ASSERT_TRUE(query.disc) << platform::describeDiscError(query.error);
        EXPECT_EQ(query.disc->drive.device, t.dir / "sr1");
        EXPECT_EQ(query.disc->mountPoint, t.dir / "MUSIC");
        EXPECT_EQ(query.disc->volume.label, "MUSIC");
        EXPECT_EQ(query.disc->volume.serial, t.serial());
        EXPECT_EQ(query.disc->sizes.totalBytes, 700 << 20);
    }
    // The display name is the mount point followed by the device in parentheses, for example
    // ".../MUSIC (.../sr1)".
    EXPECT_EQ(platform::driveDisplayName(t.drives.fakes[1].drive, t.dir / "MUSIC"),
              (t.dir / "MUSIC").string() + " (" + (t.dir / "sr1").string() + ")");
}

TEST(DiscQuery, NoDiscOpenTrayUnmountedAndUnknownNamesAreErrors)
{
    struct Case {
        const char* name;
        std::function<void(TwoDrives&)> setUp;
        const char* asked; // in the test's folder
        DiscErrorCode expected;
        const char* message;
    };
    // Each case starts from a fresh TwoDrives and changes one thing. "elsewhere" names no file at
    // all, and the damaged disc has its image overwritten with 70000 'x' bytes. The messages are
    // matched as substrings of the described error.
    const Case cases[] = {
        {"empty drive", [](TwoDrives&) {}, "sr0", DiscErrorCode::NoDisc, "Отсутствует диск в устройстве"},
        {"tray open", [](TwoDrives& t) { t.drives.fakes[1].trayOpen = true; }, "sr1", DiscErrorCode::NoDisc,
         "Отсутствует диск в устройстве"},
        {"not mounted", [](TwoDrives& t) { t.drives.fakes[1].mountPoint.reset(); }, "sr1", DiscErrorCode::NotMounted,
         "не подключён"},
        {"not a drive", [](TwoDrives&) {}, "elsewhere", DiscErrorCode::NotADrive, "Нет такого CD-привода"},
        {"damaged disc", [](TwoDrives& t) { testsupport::writeBytes(t.dir / "music.iso", std::string(70000, 'x')); },
         "sr1", DiscErrorCode::UnknownFileSystem, "Неизвестная файловая система"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoDrives t;
        if (!t.haveImage)
            MISSING_TOOL("xorriso");
        c.setUp(t);
        platform::DiscQuery query = platform::discToScan(t.drives, t.dir / c.asked);
        EXPECT_FALSE(query.disc);
        EXPECT_EQ(query.error.code, c.expected);
        EXPECT_NE(platform::describeDiscError(query.error).find(c.message), std::string::npos)
            << platform::describeDiscError(query.error);
    }
}

TEST(DiscQuery, AnUnmountedDiscIsMountedWhenTheDesktopCan)
{
    TwoDrives t;
    if (!t.haveImage)
        MISSING_TOOL("xorriso");
    t.drives.fakes[1].mountPoint.reset();
    // With the mount point cleared, the disc is found only if discToScan asks the fake drives to
    // mount sr1, which then puts it at MUSIC.
    t.drives.mountOnRequest[t.dir / "sr1"] = t.dir / "MUSIC";
    platform::DiscQuery query = platform::discToScan(t.drives, t.dir / "sr1");
    ASSERT_TRUE(query.disc) << platform::describeDiscError(query.error);
    EXPECT_EQ(query.disc->mountPoint, t.dir / "MUSIC");
    EXPECT_EQ(query.disc->sizes.totalBytes, 700 << 20);
}

TEST(DiscQuery, FindDiscDriveComparesTheSerialOfEachDrive)
{
    TwoDrives t;
    if (!t.haveImage)
        MISSING_TOOL("xorriso");
    auto found = platform::findDiscDrive(t.drives, store::diskIdFromSerial(t.serial()));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->device, t.dir / "sr1");
    // A serial one higher gives another id, which no drive matches, and an id not derived from a
    // serial matches nothing either.
    EXPECT_FALSE(platform::findDiscDrive(t.drives, store::diskIdFromSerial(t.serial() + 1)));
    EXPECT_FALSE(platform::findDiscDrive(t.drives, "FLD1"));
}

TEST(LinuxDrives, ListsOpticalDrivesInDeviceOrderWithTheirModel)
{
    TempDir dir;
    const auto sys = dir / "block";
    // Only the sr entries are optical. The expected order sr0, sr2, sr10 is numeric, since a plain
    // string sort would put sr10 before sr2.
    for (const char* name : {"sr10", "sda", "sr2", "sr0", "loop0"})
        std::filesystem::create_directories(sys / name / "device");
    testsupport::writeBytes(sys / "sr0" / "device" / "vendor", "HL-DT-ST\n");
    testsupport::writeBytes(sys / "sr0" / "device" / "model", "DVDRAM GH24NSD1 \n");
    testsupport::writeBytes(sys / "sr2" / "device" / "model", "Virtual CD\n");
    platform::LinuxDrives drives(sys, dir / "dev");
    const auto found = drives.opticalDrives();
    ASSERT_EQ(found.size(), 3u);
    // Vendor and model are joined with one space and trimmed of trailing blanks and newlines. sr10
    // has neither file, so its model is empty.
    EXPECT_EQ(found[0], (platform::Drive{dir / "dev" / "sr0", "HL-DT-ST DVDRAM GH24NSD1"}));
    EXPECT_EQ(found[1], (platform::Drive{dir / "dev" / "sr2", "Virtual CD"}));
    EXPECT_EQ(found[2], (platform::Drive{dir / "dev" / "sr10", ""}));
}

TEST(LinuxDrives, AnythingButAnOpticalDeviceAnswersWithoutHanging)
{
    TempDir dir;
    platform::LinuxDrives drives(dir / "block", dir / "dev");
    const platform::Drive missing{dir / "dev" / "sr0", ""};
    // Nothing exists at dev/sr0, so each call must return a failure instead of waiting on a
    // device.
    EXPECT_EQ(drives.status(missing), platform::DriveStatus::NoInfo);
    EXPECT_FALSE(drives.mountPoint(missing));
    EXPECT_NE(drives.openTray(missing), 0);
    EXPECT_NE(drives.closeTray(missing), 0);
    EXPECT_EQ(drives.readVolume(missing).error.code, platform::MediumErrorCode::Unreadable);
    // A plain file is no drive: its status is unknown, its tray refuses, but it reads as a medium.
    const auto tree = dir / "tree";
    std::filesystem::create_directories(tree);
    testsupport::writeBytes(tree / "a.txt", "a");
    if (!testsupport::makeIsoImage(tree, dir / "image.iso", "IMAGE", false))
        MISSING_TOOL("xorriso");
    const platform::Drive image{dir / "image.iso", ""};
    EXPECT_EQ(drives.status(image), platform::DriveStatus::NoInfo);
    // ENOTTY is the errno an ioctl gives on a file that does not support the request.
    EXPECT_EQ(drives.openTray(image), ENOTTY);
    ASSERT_TRUE(drives.readVolume(image).volume);
    EXPECT_EQ(drives.readVolume(image).volume->label, "IMAGE");
    // Sizes of an ordinary folder come from its file system, so any existing path reports a
    // positive total.
    ASSERT_TRUE(drives.sizes(dir.path()));
    EXPECT_GT(drives.sizes(dir.path())->totalBytes, 0);
}
