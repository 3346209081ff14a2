// Rock Ridge entries found where the SP entry of the root says they start: an image is
// built here byte by byte, since no tool at hand writes bytes to skip before them.

#include "image_fixture.h"

#include "image/disc_image.h"
#include "image/iso_tree.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace verolith;
using imagetest::putBoth16;
using imagetest::putBoth32;

namespace {

constexpr std::size_t kSector = 2048;

// A directory record: extent, length, flags, identifier, then the system use bytes.
std::string record(std::uint32_t extent, std::uint32_t length, std::uint8_t flags, const std::string& id,
                   const std::string& systemUse)
{
    std::string r(33, '\0');
    putBoth32(r, 2, extent);
    putBoth32(r, 10, length);
    r[25] = static_cast<char>(flags);
    putBoth16(r, 28, 1);
    r[32] = static_cast<char>(id.size());
    r += id;
    if (id.size() % 2 == 0)
        r += '\0';
    r += systemUse;
    if (r.size() % 2)
        r += '\0';
    r[0] = static_cast<char>(r.size());
    return r;
}

std::string entry(const char* signature, const std::string& body)
{
    return std::string(signature, 2) + static_cast<char>(4 + body.size()) + '\1' + body;
}

std::string posixEntry(std::uint32_t mode)
{
    std::string body(32, '\0');
    putBoth32(body, 0, mode);
    putBoth32(body, 8, 1);
    return entry("PX", body);
}

// Sectors 16 and 17 the descriptor set, 18 the root, 19 the file's data. The root's "."
// record holds SP with `skip`; the file's record has `skip` bytes of `filler` before
// its entries: NM "long name.txt" and PX of a regular file.
std::string rockRidgeImage(std::uint8_t skip, char filler)
{
    std::string image(20 * kSector, '\0');
    std::string root = record(18, kSector, 2, std::string(1, '\0'),
                              entry("SP", std::string("\xBE\xEF", 2) + static_cast<char>(skip)) + posixEntry(040755));
    root += record(18, kSector, 2, std::string(1, '\1'), std::string(skip, filler) + posixEntry(040755));
    root +=
        record(19, 5, 0, "FILE.TXT;1",
               std::string(skip, filler) + entry("NM", std::string(1, '\0') + "long name.txt") + posixEntry(0100644));
    image.replace(18 * kSector, root.size(), root);
    image.replace(19 * kSector, 5, "hello");

    std::string primary(kSector, '\0');
    primary[0] = 1;
    primary.replace(1, 6, "CD001\1");
    primary.replace(40, 32, std::string(32, ' ').replace(0, 4, "SKIP"));
    putBoth32(primary, 80, 20);
    putBoth16(primary, 120, 1);
    putBoth16(primary, 124, 1);
    putBoth16(primary, 128, kSector);
    primary.replace(156, 34, record(18, kSector, 2, std::string(1, '\0'), {}));
    image.replace(16 * kSector, kSector, primary);
    image.replace(17 * kSector, 7,
                  "\xFF"
                  "CD001\1");
    return image;
}

} // namespace

TEST(IsoSystemUse, RockRidgeEntriesStartAfterTheBytesTheRootSaysToSkip)
{
    struct Case {
        std::uint8_t skip;
        char filler; // bytes that, read as an entry, would end the area or misname the file
    };
    for (Case k : {Case{0, '\0'}, Case{3, '\0'}, Case{6, 'N'}}) {
        SCOPED_TRACE(static_cast<int>(k.skip));
        testsupport::TempDir dir;
        const auto path = dir / "skip.iso";
        testsupport::writeBytes(path, rockRidgeImage(k.skip, k.filler));
        const image::DiscImageResult opened = image::openDiscImage(path);
        ASSERT_TRUE(opened.image);
        const auto* tree = dynamic_cast<const image::IsoTree*>(&opened.image->tree());
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->names(), image::IsoNames::RockRidge);
        std::vector<image::ImageEntry> entries;
        EXPECT_EQ(tree->readFolder(tree->root(), entries), 0);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, "long name.txt");
        EXPECT_EQ(entries[0].size, 5);
        EXPECT_EQ(entries[0].kind, scan::EntryKind::Regular);
    }
}
