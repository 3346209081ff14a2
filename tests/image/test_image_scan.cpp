// Disc images scanned as the discs they hold: listings as bsdtar reads the images and
// as a scan of the same tree from a folder gives them, disk ids equal to the serials
// worked out here from the descriptor bytes, and the readers reading the image's files.

#include "image_fixture.h"

#include "extract/content_hash.h"
#include "extract/pe_fixture.h"
#include "extract/stored_icons.h"
#include "store/content_hashes.h"
#include "store/indexed_container.h"
#include "store/plain_container.h"

#include "support/missing_tool.h"
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

using namespace verolith;
using namespace verolith::imagetest;

namespace {

struct Variant {
    const char* what;
    QStringList options;
    bool longNames; // Joliet or Rock Ridge: names as in the folder
};

void makeTree(const fs::path& tree)
{
    makeFile(tree / "readme.txt", 40);
    makeFile(tree / "Документы" / "отчёт 2004.txt", 3000);
    makeFile(tree / "Документы" / "Sub" / "deep.bin", 70000);
    makeFile(tree / "empty.dat", 0);
    makeFolder(tree / "Документы" / "Sub");
    makeFolder(tree / "Документы");
    makeFolder(tree / "Пустая");
}

// A raw image of 2352-byte mode 1 sectors holding the ISO image's sectors, as the
// ".bin" of a bin/cue pair does (error correction bytes left zero).
std::string rawImageOf(const std::string& iso)
{
    std::string raw;
    for (size_t at = 0; at < iso.size(); at += 2048) {
        std::string sector("\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00", 12);
        sector += std::string("\x00\x02\x00\x01", 4); // address, then mode 1
        sector += iso.substr(at, 2048);
        sector.resize(2352, '\0');
        raw += sector;
    }
    return raw;
}

} // namespace

TEST(ImageScan, ListsIsoImagesAsBsdtarDoesWithTheSerialOfTheirDescriptors)
{
    const Variant variants[] = {
        {"plain ISO 9660", {}, false},
        {"Joliet", {"-J"}, true},
        {"Rock Ridge", {"-R"}, true},
        {"Rock Ridge and Joliet", {"-R", "-J"}, true},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        ImageCatalogue c;
        makeTree(c.tree());
        const fs::path image = c.dir / "disc.iso";
        if (!makeGenisoImage(c.tree(), image, v.options))
            MISSING_TOOL("genisoimage");
        auto bsdtar = toolOutput("bsdtar", {"-tvf", QString::fromStdString(image.string())});
        if (!bsdtar)
            MISSING_TOOL("bsdtar");

        auto id = c.scanImage(image);
        ASSERT_TRUE(id);
        const std::string serialId =
            store::diskIdFromSerial(testsupport::expectedIsoSerial(testsupport::readBytes(image)));
        EXPECT_EQ(*id, serialId);
        const std::string listing = c.listing(*id);
        EXPECT_EQ(listingEntries(listing), bsdtarEntries(*bsdtar));
        EXPECT_EQ(listing.substr(0, listing.find('\n')), "0\\disc.iso*30.12.1899*73040\r");

        const store::TCDInfo& disk = *store::findDiskById(c.list, *id);
        EXPECT_EQ(disk.Kind, 1);
        EXPECT_EQ(disk.VolLabel, "IMAGE_TEST");
        EXPECT_EQ(disk.DiskSize, static_cast<std::int64_t>(fs::file_size(image)));

        if (v.longNames) {
            // The same tree scanned as a folder gives the same lines below the root.
            c.run(c.request());
            EXPECT_EQ(listingByPath(listing), listingByPath(c.listing("FLD1")));
        }
    }
}

TEST(ImageScan, XorrisoImagesAndRawBinImagesReadAsTheSameDisc)
{
    ImageCatalogue c;
    makeTree(c.tree());
    const fs::path iso = c.dir / "disc.iso";
    if (!testsupport::makeIsoImage(c.tree(), iso, "XORRISO", true))
        MISSING_TOOL("xorriso");
    const fs::path bin = c.dir / "disc.bin";
    testsupport::writeBytes(bin, rawImageOf(testsupport::readBytes(iso)));

    auto isoId = c.scanImage(iso);
    ASSERT_TRUE(isoId);
    EXPECT_EQ(*isoId, store::diskIdFromSerial(testsupport::expectedIsoSerial(testsupport::readBytes(iso))));
    const std::string isoListing = c.listing(*isoId);
    c.run(c.request());
    EXPECT_EQ(listingByPath(isoListing), listingByPath(c.listing("FLD1")));

    ImageCatalogue other;
    auto binId = other.scanImage(bin);
    ASSERT_TRUE(binId);
    EXPECT_EQ(*binId, *isoId);
    EXPECT_EQ(listingByPath(other.listing(*binId)), listingByPath(isoListing));
}

TEST(ImageScan, ReadersAndArchiveListingReadFilesInsideTheImage)
{
    ImageCatalogue c;
    makeFile(c.tree() / "docs" / "file_id.diz", 0);
    testsupport::writeBytes(c.tree() / "docs" / "file_id.diz", "Disc of the month\r\n");
    setTime(c.tree() / "docs" / "file_id.diz", kFeb2004);
    makeFolder(c.tree() / "docs");
    // An archive on the disc, holding a description of its own.
    auto tar = toolOutput("tar", {"cf", QString::fromStdString((c.tree() / "Pack.tar").string()), "-C",
                                  QString::fromStdString((c.tree() / "docs").string()), "file_id.diz"});
    if (!tar)
        MISSING_TOOL("tar");
    setTime(c.tree() / "Pack.tar", kFeb2004);
    const fs::path image = c.dir / "disc.iso";
    if (!testsupport::makeIsoImage(c.tree(), image, "READERS", true))
        MISSING_TOOL("xorriso");

    store::Settings settings = ImageCatalogue::defaultSettings();
    settings[store::kScanArchive] = 1;
    settings.extra.contentHashes = true;
    auto id = c.scanImage(image, settings);
    ASSERT_TRUE(id);
    const std::string listing = c.listing(*id);
    const store::TCDInfo& disk = *store::findDiskById(c.list, *id);
    const fs::path descriptions = c.data() / ("CD" + *id) / "descr.fld";
    std::string text;
    ASSERT_TRUE(store::readEntry(disk.DescrIndex, descriptions, "2_file_id.diz", text)) << listing;
    EXPECT_EQ(text, "Disc of the month\r\n");
    // Its hash (file 3, below folder 2) too is read from the image, not from a path
    // that exists nowhere; so is the member's, taken out of the tar on the image.
    const auto hashes = store::ContentHashes::read(c.data() / ("CD" + *id));
    const auto expected = extract::hashFileContents(c.tree() / "docs" / "file_id.diz").hash;
    ASSERT_TRUE(expected);
    EXPECT_EQ(hashes.find(3), expected) << listing;
    EXPECT_EQ(hashes.find(5), expected) << listing;
    // The archive read from the image's ranges, its member's description too.
    EXPECT_NE(listing.find("\r\n1\\pack.tar|*30.12.1899*10240\r\nfile_id.diz*19*01.02.2004 10:15:01\r\n"),
              std::string::npos)
        << listing;
    ASSERT_TRUE(store::readEntry(disk.DescrIndex, descriptions, "4_file_id.diz", text)) << listing;
    EXPECT_EQ(text, "Disc of the month\r\n");
}

// Names are matched as on a mounted disc of the same tree: letters A to Z in any case,
// other letters as spelt.
TEST(ImageScan, TheDiscIconIsTheOneItsAutorunNamesInTheImage)
{
    struct Case {
        const char* what;
        const char* folder;
        std::string autorun; // Windows-1251
        bool found;
    };
    const Case cases[] = {
        {"Latin letters in another case", "Setup", "[autorun]\r\nopen=setup.exe\r\nicon=setup\\disc.ico\r\n", true},
        {"Cyrillic letters in another case", "Значки", "[autorun]\r\nicon=\xE7\xED\xE0\xF7\xEA\xE8\\disc.ico\r\n",
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ImageCatalogue c;
        testsupport::FixtureIcon small{16, 8, testsupport::iconImage(16, 8, 's'), 1};
        testsupport::FixtureIcon large{32, 8, testsupport::iconImage(32, 8, 'l'), 2};
        makeFile(c.tree() / k.folder / "Disc.ico", 0);
        testsupport::writeBytes(c.tree() / k.folder / "Disc.ico", testsupport::iconFile({small, large}));
        testsupport::writeBytes(c.tree() / "AUTORUN.INF", k.autorun);
        const fs::path image = c.dir / "disc.iso";
        if (!testsupport::makeIsoImage(c.tree(), image, "ICONS", true))
            MISSING_TOOL("xorriso");

        auto id = c.scanImage(image);
        ASSERT_TRUE(id);
        // The icons a mounted disc of the same tree gives, read from the image instead.
        const extract::IconPair expected = extract::getAutorunIcons(c.tree());
        EXPECT_EQ(expected.large.empty(), !k.found);
        std::string icon;
        static_cast<void>(store::readNamedEntry(c.data() / "disks.fld", "CD" + *id + ".ico", icon));
        EXPECT_EQ(icon, expected.large);
        icon.clear();
        static_cast<void>(store::readNamedEntry(c.data() / "disks.fld", "CD" + *id + "B.ico", icon));
        EXPECT_EQ(icon, expected.small);
    }
}

TEST(ImageScan, ComparesWithTheLoopMountedImageWhenThatCanBeHad)
{
    ImageCatalogue c;
    makeTree(c.tree());
    const fs::path image = c.dir / "disc.iso";
    if (!testsupport::makeIsoImage(c.tree(), image, "MOUNTED", true))
        MISSING_TOOL("xorriso");
    const fs::path mountPoint = c.dir / "mnt";
    fs::create_directories(mountPoint);
    if (::geteuid() != 0)
        GTEST_SKIP() << "not root: the image cannot be loop-mounted to compare with";
    if (!testsupport::runSystemTool("mount", {"-o", "loop,ro", image.string(), mountPoint.string()}))
        GTEST_SKIP() << "loop mounting an ISO 9660 image fails here (no iso9660 in the kernel?)";
    auto id = c.scanImage(image);
    scan::ScanRequest mounted = c.request();
    mounted.root = mountPoint;
    c.run(mounted);
    static_cast<void>(testsupport::runSystemTool("umount", {mountPoint.string()}));
    ASSERT_TRUE(id);
    EXPECT_EQ(listingByPath(c.listing(*id)), listingByPath(c.listing("FLD1")));
}
