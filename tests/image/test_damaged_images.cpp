// Damaged disc images scan to an end: what can be read is listed, nothing is read
// outside the image, and no size the image claims is allocated.

#include "image_fixture.h"

#include "extract/description_log.h"
#include "image/image_copy.h"
#include "store/indexed_container.h"

#include "support/missing_tool.h"
#include <gtest/gtest.h>

using namespace verolith;
using namespace verolith::imagetest;

namespace {

// The directory record whose identifier is `id` (its length byte just before it).
size_t recordOf(const std::string& image, const std::string& id)
{
    const std::string pattern = std::string(1, static_cast<char>(id.size())) + id;
    for (size_t at = image.find(pattern); at != std::string::npos; at = image.find(pattern, at + 1))
        if (at >= 32 && static_cast<unsigned char>(image[at - 32]) >= 33 + id.size())
            return at - 32;
    ADD_FAILURE() << "no record " << id;
    return 0;
}

std::uint32_t le32(const std::string& image, size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(image[at + static_cast<size_t>(i)]);
    return v;
}

constexpr size_t kRootExtent = 16 * 2048 + 156 + 2;

} // namespace

TEST(DamagedImages, ScanToAnEndListingWhatCanBeRead)
{
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        std::function<void(const std::string& listing)> check;
        const char* unreadable = nullptr; // below the image's path: a folder the log names
    };
    const Case cases[] = {
        {"a folder whose directory is the root's",
         [](std::string& image) { putBoth32(image, recordOf(image, "LOOPDIR") + 2, le32(image, kRootExtent)); },
         [](const std::string& listing) {
             // Listed once, not entered: the walk does not go round.
             EXPECT_NE(listing.find("1\\LOOPDIR*"), std::string::npos);
             EXPECT_EQ(listing.find("2\\"), std::string::npos);
             EXPECT_EQ(listing.find("X.TXT"), std::string::npos);
         },
         "/LOOPDIR"},
        {"a 4 GiB file in a small image",
         [](std::string& image) { putBoth32(image, recordOf(image, "README.TXT;1") + 10, 0xFFFFFFFFu); },
         [](const std::string& listing) { EXPECT_NE(listing.find("README.TXT*4294967295*"), std::string::npos); }},
        // The root's directory lies at sector 23, LOOPDIR's at 24.
        {"cut before the root's directory", [](std::string& image) { image.resize(19 * 2048); },
         [](const std::string& listing) {
             // The root line alone, and the root said to be unreadable (below).
             EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 1) << listing;
             EXPECT_EQ(listing.substr(0, 9), "0\\disc.is");
         },
         ""},
        {"cut before a folder's directory", [](std::string& image) { image.resize(24 * 2048); },
         [](const std::string& listing) {
             EXPECT_NE(listing.find("README.TXT*5000*"), std::string::npos);
             EXPECT_NE(listing.find("1\\LOOPDIR*"), std::string::npos);
             EXPECT_EQ(listing.find("X.TXT"), std::string::npos);
         },
         "/LOOPDIR"},
        {"cut inside the files' data", [](std::string& image) { image.resize(image.size() - 3 * 2048); },
         [](const std::string& listing) { EXPECT_NE(listing.find("README.TXT*"), std::string::npos); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageCatalogue catalogue;
        makeFile(catalogue.tree() / "LOOPDIR" / "x.txt", 10);
        makeFile(catalogue.tree() / "readme.txt", 5000);
        const fs::path image = catalogue.dir / "disc.iso";
        if (!makeGenisoImage(catalogue.tree(), image, {})) {
            MISSING_TOOL("genisoimage");
        }
        std::string bytes = testsupport::readBytes(image);
        c.damage(bytes);
        testsupport::writeBytes(image, bytes);

        // Each keeps its descriptors: a disc, of which what can be read is listed.
        auto id = catalogue.scanImage(image);
        ASSERT_TRUE(id);
        const std::string listing = catalogue.listing(*id);
        c.check(listing);
        // A folder the image holds only in part is named in the program's log.
        const std::string log = testsupport::readBytes(catalogue.home() / extract::kDescriptionLogName);
        if (c.unreadable) {
            EXPECT_NE(log.find("Не удалось прочитать папку " + image.native() + c.unreadable + "\n"), std::string::npos)
                << log;
        } else {
            EXPECT_EQ(log.find("Не удалось прочитать папку"), std::string::npos) << log;
        }
        // The description of the damaged file holds no more than the image had.
        const store::TCDInfo& disk = *store::findDiskById(catalogue.list, *id);
        std::string text;
        if (store::readEntry(disk.DescrIndex, catalogue.data() / ("CD" + *id) / "descr.fld", "1_README.TXT", text)) {
            EXPECT_LE(text.size(), 1024u);
        }
    }
}

TEST(DamagedImages, ImagesWithoutADiscFileSystemAreRefused)
{
    testsupport::TempDir dir;
    const fs::path image = dir / "noise.iso";
    testsupport::writeBytes(image, std::string(40 * 2048, 'x'));
    image::ImageScanResult prepared = image::prepareImageScan(image, {dir.path(), dir.path()}, {});
    EXPECT_FALSE(prepared.scan);
    EXPECT_EQ(prepared.error.code, image::ImageErrorCode::UnknownFormat);

    prepared = image::prepareImageScan(dir / "missing.iso", {dir.path(), dir.path()}, {});
    EXPECT_EQ(prepared.error.code, image::ImageErrorCode::Unreadable);
    EXPECT_EQ(prepared.error.systemError, ENOENT);

    // Cut inside its descriptor set, before the terminator: no volume can be told, and
    // the catalogue is left as it was.
    ImageCatalogue catalogue;
    makeFile(catalogue.tree() / "readme.txt", 50);
    const fs::path iso = catalogue.dir / "disc.iso";
    if (!makeGenisoImage(catalogue.tree(), iso, {})) {
        MISSING_TOOL("genisoimage");
    }
    std::string bytes = testsupport::readBytes(iso);
    bytes.resize(17 * 2048);
    testsupport::writeBytes(iso, bytes);
    EXPECT_EQ(image::prepareImageScan(iso, {catalogue.home(), catalogue.data()}, {}).error.code,
              image::ImageErrorCode::UnknownFormat);
    const auto before = catalogue.list.disks.size();
    EXPECT_FALSE(catalogue.scanImage(iso));
    EXPECT_EQ(catalogue.list.disks.size(), before);
    for (const auto& entry : fs::directory_iterator(catalogue.data()))
        EXPECT_FALSE(entry.is_directory()) << entry.path();
}

// A folder whose directory is its parent's is copied once, and the copy ends.
TEST(DamagedImages, CopyingOutOfALoopEnds)
{
    ImageCatalogue catalogue;
    makeFile(catalogue.tree() / "LOOPDIR" / "x.txt", 10);
    makeFile(catalogue.tree() / "readme.txt", 5000);
    const fs::path iso = catalogue.dir / "disc.iso";
    if (!makeGenisoImage(catalogue.tree(), iso, {})) {
        MISSING_TOOL("genisoimage");
    }
    std::string bytes = testsupport::readBytes(iso);
    putBoth32(bytes, recordOf(bytes, "LOOPDIR") + 2, le32(bytes, kRootExtent));
    testsupport::writeBytes(iso, bytes);
    const image::DiscImageResult opened = image::openDiscImage(iso);
    ASSERT_TRUE(opened.image);
    const fs::path out = catalogue.dir / "out";
    const posix::CopyResult result =
        image::copyImageItems(opened.image, iso, {{iso / "LOOPDIR", {"LOOPDIR"}}}, out, {});
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].error, ELOOP);
    EXPECT_EQ(result.failures[0].file, iso / "LOOPDIR" / "LOOPDIR");
    EXPECT_EQ(fs::file_size(out / "LOOPDIR" / "README.TXT"), 5000u);

    // A file the image holds only in part is a failure, never a shorter copy.
    bytes.resize(le32(bytes, recordOf(bytes, "README.TXT;1") + 2) * size_t{2048} + 2048);
    testsupport::writeBytes(iso, bytes);
    const image::DiscImageResult cut = image::openDiscImage(iso);
    ASSERT_TRUE(cut.image);
    const fs::path cutOut = catalogue.dir / "cut";
    const posix::CopyResult partial = image::copyImageItems(cut.image, iso, {{iso / "README.TXT", {"r"}}}, cutOut, {});
    ASSERT_EQ(partial.failures.size(), 1u);
    EXPECT_EQ(partial.failures[0].error, EIO);
    EXPECT_FALSE(fs::exists(cutOut / "r"));
}
