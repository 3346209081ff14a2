// UDF images scanned as discs: mkudffs's empty volumes of each revision it makes, and
// the UDF side of a bridge image made by genisoimage, whose names and dates are those
// of the folder it was made from (its ISO 9660 side only has short upper-case names).

#include "image_fixture.h"

#include "support/missing_tool.h"
#include <gtest/gtest.h>

using namespace verolith;
using namespace verolith::imagetest;

namespace {

constexpr int kUdfLanes[4] = {3, 2, 1, 0};

// A File Set Descriptor: tag identifier 256, its checksum over the other tag bytes.
bool isFileSet(const std::string& s)
{
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i)
        if (i != 4)
            sum += static_cast<unsigned char>(s[static_cast<size_t>(i)]);
    return s[0] == 0 && s[1] == 1 && sum % 256 == static_cast<unsigned char>(s[4]);
}

// The serial Windows gives a UDF disc: the lane sums of its File Set Descriptor.
std::string expectedUdfId(const fs::path& image)
{
    const std::string bytes = testsupport::readBytes(image);
    const auto fileSets = testsupport::sectorsWhere(bytes, isFileSet);
    EXPECT_FALSE(fileSets.empty());
    return fileSets.empty() ? std::string()
                            : store::diskIdFromSerial(testsupport::laneSums(bytes, fileSets.front() * 2048, kUdfLanes));
}

} // namespace

TEST(UdfImages, EmptyVolumesOfEachRevisionAreDiscsWithTheirSerial)
{
    for (const char* revision : {"1.02", "1.50", "2.00", "2.01"}) {
        SCOPED_TRACE(revision);
        ImageCatalogue c;
        const fs::path image = c.dir / "empty.udf";
        testsupport::writeBytes(image, "");
        fs::resize_file(image, 4 << 20);
        const std::string mkudffs = testsupport::findSystemTool("mkudffs");
        if (mkudffs.empty())
            MISSING_TOOL("mkudffs");
        ASSERT_TRUE(
            testsupport::runSystemTool(mkudffs, {"-b", "2048", "--media-type=hd", std::string("--udfrev=") + revision,
                                                 "--label=EMPTY UDF", image.string()}));
        auto id = c.scanImage(image);
        ASSERT_TRUE(id);
        EXPECT_EQ(*id, expectedUdfId(image));
        EXPECT_EQ(c.listing(*id), "0\\empty.udf*30.12.1899*0\r\n");
        EXPECT_EQ(store::findDiskById(c.list, *id)->VolLabel, "EMPTY UDF");
    }
}

TEST(UdfImages, TheUdfSideOfABridgeImageListsAsTheFolderItWasMadeFrom)
{
    ImageCatalogue c;
    makeFile(c.tree() / "Readme First.txt", 40);
    makeFile(c.tree() / "Документы" / "отчёт за 2004 год.txt", 3000);
    makeFile(c.tree() / "Документы" / "Sub" / "deep data.bin", 70000);
    makeFolder(c.tree() / "Документы" / "Sub");
    makeFolder(c.tree() / "Документы");
    makeFolder(c.tree() / "Пустая");
    const fs::path image = c.dir / "bridge.iso";
    if (!makeGenisoImage(c.tree(), image, {"-udf"}))
        MISSING_TOOL("genisoimage");

    auto id = c.scanImage(image);
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, expectedUdfId(image));
    const std::string listing = c.listing(*id);
    c.run(c.request());
    EXPECT_EQ(listingByPath(listing), listingByPath(c.listing("FLD1")));
}
