// Files and folders copied out of a disc image as the file actions copy them from a
// medium, and the image a disk was scanned from found again only while it holds that
// disc.

#include "image_fixture.h"

#include "image/image_copy.h"
#include "image/remembered_image.h"

#include "support/missing_tool.h"
#include <gtest/gtest.h>

using namespace verolith;
using namespace verolith::imagetest;

namespace {

// Maps each entry below the folder to its relative path, with "/" for a folder and the file's
// bytes otherwise, so two trees are equal only when names, nesting and contents all match.
std::map<std::string, std::string> treeOf(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        entries[e.path().lexically_relative(folder).native()] =
            e.is_directory() ? std::string("/") : testsupport::readBytes(e.path());
    return entries;
}

// The image's own tree, counting the reads of each folder.
class CountingTree : public image::ImageTree {
public:
    // Holds the wrapped tree by reference, so that tree must outlive this one; here it belongs to
    // the opened image, which lives to the end of the test.
    explicit CountingTree(const image::ImageTree& tree) : tree_(tree) {}
    const image::ImageEntry& root() const override { return tree_.root(); }
    // Each read is counted under the folder's folderId before being passed on unchanged, so a
    // folder read twice shows a count of 2.
    int readFolder(const image::ImageEntry& folder, std::vector<image::ImageEntry>& entries) const override
    {
        ++reads[folder.folderId];
        return tree_.readFolder(folder, entries);
    }
    // Mutable because readFolder is const and still has to record each read.
    mutable std::map<std::int64_t, int> reads;

private:
    const image::ImageTree& tree_;
};

} // namespace

TEST(ImageCopy, CopiesFilesAndFoldersAsTheImageHoldsThem)
{
    ImageCatalogue catalogue;
    fs::create_directories(catalogue.tree() / "Папка" / "deep");
    testsupport::writeBytes(catalogue.tree() / "a.txt", "alpha");
    testsupport::writeBytes(catalogue.tree() / "Папка" / "b.bin", std::string(70000, 'Z'));
    testsupport::writeBytes(catalogue.tree() / "Папка" / "deep" / "c.txt", "gamma");
    const fs::path iso = catalogue.dir / "disc.iso";
    if (!makeGenisoImage(catalogue.tree(), iso, {"-R", "-J"})) {
        MISSING_TOOL("genisoimage");
    }
    const image::DiscImageResult opened = image::openDiscImage(iso);
    ASSERT_TRUE(opened.image);

    const fs::path out = catalogue.dir / "out";
    // Each item pairs a path inside the image with the parts of its destination below out:
    // {"kept", "a.txt"} puts a.txt at out/kept/a.txt. The folder brings b.bin and deep/c.txt, so
    // three files are copied in all.
    posix::CopyResult result = image::copyImageItems(
        opened.image, iso, {{iso / "Папка", {"Папка"}}, {iso / "a.txt", {"kept", "a.txt"}}}, out, {});
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.files, 3);
    EXPECT_EQ(treeOf(out / "Папка"), treeOf(catalogue.tree() / "Папка"));
    EXPECT_EQ(testsupport::readBytes(out / "kept" / "a.txt"), "alpha");

    // What the image does not hold is a failure of that item alone.
    result = image::copyImageItems(opened.image, iso,
                                   {{iso / "gone.txt", {"gone.txt"}},
                                    {iso / "a.txt" / "x", {"x"}},
                                    {catalogue.dir / "a.txt", {"y"}},
                                    {iso / "a.txt", {"again.txt"}}},
                                   out, {});
    // Three of the four items fail, in item order: a name the image lacks gives ENOENT, a path
    // through a file gives ENOTDIR, and a path outside the image gives ENOENT; the fourth item is
    // still copied.
    ASSERT_EQ(result.failures.size(), 3u);
    EXPECT_EQ(result.failures[0].error, ENOENT);
    EXPECT_EQ(result.failures[1].error, ENOTDIR);
    EXPECT_EQ(result.failures[2].error, ENOENT);
    EXPECT_EQ(testsupport::readBytes(out / "again.txt"), "alpha");
    int error = 0;
    // The image's own path resolves to its root entry, which is a folder.
    const auto root = image::findImageEntry(*opened.image, iso, iso, error);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->isFolder);
}

TEST(ImageCopy, EachFolderIsReadOnce)
{
    ImageCatalogue catalogue;
    fs::create_directories(catalogue.tree() / "top" / "a" / "deep");
    fs::create_directories(catalogue.tree() / "top" / "b");
    testsupport::writeBytes(catalogue.tree() / "top" / "a" / "x.txt", "x");
    testsupport::writeBytes(catalogue.tree() / "top" / "a" / "deep" / "y.txt", "y");
    testsupport::writeBytes(catalogue.tree() / "top" / "b" / "z.txt", "z");
    const fs::path iso = catalogue.dir / "disc.iso";
    if (!makeGenisoImage(catalogue.tree(), iso, {"-R"})) {
        MISSING_TOOL("genisoimage");
    }
    const image::DiscImageResult opened = image::openDiscImage(iso);
    ASSERT_TRUE(opened.image);
    // The counting tree replaces the image's own, and the new image gets a duplicated descriptor
    // with the same blocks, volume and size, so every folder read during the copy goes through the
    // counter.
    auto counting = std::make_unique<CountingTree>(opened.image->tree());
    // The reference is taken before counting is moved into the image, because the unique_ptr is
    // empty after the move.
    const CountingTree& tree = *counting;
    const auto image = std::make_shared<const image::DiscImage>(posix::UniqueFd(::dup(opened.image->blocks().fd())),
                                                                opened.image->blocks(), opened.image->volume(),
                                                                opened.image->volumeSize(), std::move(counting));

    const fs::path out = catalogue.dir / "out";
    const posix::CopyResult result = image::copyImageItems(image, iso, {{iso / "top", {"top"}}}, out, {});
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(treeOf(out / "top"), treeOf(catalogue.tree() / "top"));
    // The root, where "top" is looked up, and the five folders copied.
    EXPECT_EQ(tree.reads.size(), 5u);
    for (const auto& [folder, reads] : tree.reads)
        EXPECT_EQ(reads, 1) << "folder at " << folder;
}

TEST(ImageCopy, TheRememberedImageMustStillHoldTheDisc)
{
    ImageCatalogue catalogue;
    testsupport::writeBytes(catalogue.tree() / "a.txt", "alpha");
    const fs::path iso = catalogue.dir / "disc.iso";
    if (!makeGenisoImage(catalogue.tree(), iso, {"-J"})) {
        MISSING_TOOL("genisoimage");
    }
    // Scanning the image records its path in the disk's folder, which lets the image be found
    // again later.
    const auto id = catalogue.scanImage(iso);
    ASSERT_TRUE(id);
    const fs::path folder = catalogue.data() / ("CD" + *id);
    // Kept as an absolute path, whatever the scan was given.
    EXPECT_EQ(testsupport::readBytes(folder / scan::kImageFileName), iso.native());
    image::RememberedImages images;
    // Lookup needs both the disk's folder and its id; an id that is not the scanned disk's finds
    // nothing.
    const auto found = images.find(folder, *id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, iso);
    EXPECT_FALSE(images.find(folder, "00000000"));

    // Another disc's image at the path is not this disc; nor is a missing one.
    testsupport::writeBytes(catalogue.tree() / "b.txt", "another disc");
    ASSERT_TRUE(makeGenisoImage(catalogue.tree(), catalogue.dir / "other.iso", {"-J"}));
    // other.iso holds an extra file and so is a different disc, yet it now sits at the remembered
    // path; find and openRememberedImage must both refuse it, and they must also refuse once the
    // file is removed.
    fs::rename(catalogue.dir / "other.iso", iso);
    EXPECT_FALSE(images.find(folder, *id));
    EXPECT_FALSE(image::openRememberedImage(folder, *id));
    fs::remove(iso);
    EXPECT_FALSE(images.find(folder, *id));
}
