/*
 * Tests the code that picks a small and a large icon for a program or a medium and stores each as
 * a one-image .ico. Fixture PE images are built in memory from icon-group resources. They are
 * either written to a temporary directory for readExeIcons or wrapped in MemorySource for
 * extractIcons. Each chosen image is compared byte for byte with a .ico built from the same
 * fixture. Where no 16 x 16 image exists, the small result is scaled, so only its directory entry
 * and sampled pixels are checked. The autorun tests first parse AUTORUN.INF text with
 * parseAutorunIcon, then resolve the named file on a temporary medium with getAutorunIcons.
 */
#include "extract/pe_resources.h"
#include "extract/stored_icons.h"
#include "pe_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace verolith::extract {
namespace {

using testsupport::FixtureIcon;
using testsupport::PeResource;
using testsupport::TempDir;

// Bundles side, depth, fill byte and id with the fixture pixel data, so one value can both build
// the resources and build the expected .ico.
FixtureIcon image(int side, int bits, char fill, std::uint16_t id = 0)
{
    return {side, bits, testsupport::iconImage(side, bits, fill), id};
}

// What a one-image .ico file of the image must hold, byte for byte.
std::string expectedIco(const FixtureIcon& icon) { return testsupport::iconFile({icon}); }

// Concatenates the groups' resources in the order given, so a test can place one group's entries
// before another's in the image.
std::vector<PeResource> withGroups(std::vector<std::vector<PeResource>> groups)
{
    std::vector<PeResource> all;
    for (auto& group : groups)
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

// The group lists the 48, 32 and 16 images in that order, so the test checks that small and large
// are picked by size, not by position. The PE32 and PE32+ layouts must give identical results.
TEST(ExeIcons, StoresTheSmallAndLargeImageOfTheFirstGroup)
{
    TempDir dir;
    const auto small = image(16, 8, 's', 1), large = image(32, 8, 'l', 2), huge = image(48, 8, 'h', 3);
    for (bool pe32Plus : {false, true}) {
        const auto file = dir / (pe32Plus ? "wide.exe" : "narrow.exe");
        testsupport::writeBytes(
            file, testsupport::peWithResources(testsupport::iconGroupResources(101, {huge, large, small}), pe32Plus));
        std::string smallIcon, largeIcon;
        ASSERT_TRUE(readExeIcons(file, smallIcon, largeIcon)) << file;
        EXPECT_EQ(smallIcon, expectedIco(small));
        EXPECT_EQ(largeIcon, expectedIco(large));
    }
}

TEST(ExeIcons, ChoosesImagesAsTheShellDoes)
{
    struct Case {
        const char* name;
        std::vector<PeResource> resources;
        std::optional<FixtureIcon> small, large;
    };
    // Each image has its own fill byte and id, so a wrong pick changes the bytes compared.
    const auto s4 = image(16, 4, 'a', 1), s32 = image(16, 32, 'b', 2), l4 = image(32, 4, 'c', 3),
               l32 = image(32, 32, 'd', 4), only48 = image(48, 8, 'e', 5), named = image(32, 8, 'n', 9);
    std::vector<PeResource> namedFirst = testsupport::iconGroupResources(50, {l4});
    // Element 0 is the group resource itself. Dropping its id and giving it a name makes this a
    // named group. It is added after group 50 yet must still be the one chosen.
    auto namedGroup = testsupport::iconGroupResources(0, {named});
    namedGroup[0].id.reset();
    namedGroup[0].name = u"MAINICON";
    // DeepestColour: of the 4-bit and 32-bit image of each size, the 32-bit one wins for both
    // icons. NearestSize: with only a 48 x 48 image, the small icon is scaled and the large one is
    // the 48 image as stored. NamedGroupComesFirst: the named group wins over numbered group 50.
    const Case cases[] = {
        {"DeepestColourOfTheSize", testsupport::iconGroupResources(1, {s4, l4, s32, l32}), s32, l32},
        {"NearestSizeWhenNoneFits", testsupport::iconGroupResources(1, {only48}), std::nullopt, only48},
        {"NamedGroupComesFirst", withGroups({namedFirst, namedGroup}), std::nullopt, named},
    };
    for (const Case& c : cases) {
        const std::string exe = testsupport::peWithResources(c.resources);
        IconPair icons = extractIcons(MemorySource(exe), 0);
        // An absent expected small image means it must be scaled. Bytes 6 and 7 of a .ico are the
        // width and height in its first directory entry, here 0x10 each.
        if (c.small)
            EXPECT_EQ(icons.small, expectedIco(*c.small)) << c.name;
        else
            EXPECT_EQ(icons.small.substr(6, 2), "\x10\x10") << c.name << ": scaled to 16 x 16";
        EXPECT_EQ(icons.large, c.large ? expectedIco(*c.large) : "") << c.name;
    }
}

namespace {

// A 32-bit icon image: left half opaque red, right half transparent, optionally by
// the mask alone (alpha all zero) as old 32-bit icons do it.
std::string halfRedImage(int side, bool alphaInPixels)
{
    // Starts from an all-zero 32-bit fixture image. Its pixels begin after the 40-byte DIB header.
    std::string image = testsupport::iconImage(side, 32, '\0');
    // Mask rows are padded to whole 32-bit words: for side 48, (48 + 31) / 32 * 4 = 8 bytes.
    const std::size_t maskRow = (static_cast<std::size_t>(side) + 31) / 32 * 4;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side / 2; ++x) {
            // Pixels are stored as B, G, R, A, so byte 2 is red and byte 3 is alpha. Without
            // alpha, the left half counts as opaque only through its clear mask bits.
            const std::size_t at = 40 + (static_cast<std::size_t>(y) * side + x) * 4;
            image[at + 2] = '\xFF';
            image[at + 3] = alphaInPixels ? '\xFF' : '\0';
        }
    // The AND mask follows the pixels. Bits run from the most significant down, and a set bit
    // marks a right-half pixel transparent.
    const std::size_t maskAt = 40 + static_cast<std::size_t>(side) * side * 4;
    for (int y = 0; y < side; ++y)
        for (int x = side / 2; x < side; ++x)
            image[maskAt + y * maskRow + x / 8] =
                static_cast<char>(image[maskAt + y * maskRow + x / 8] | (0x80 >> (x % 8)));
    return image;
}

// Pixel (x, y) of a one-image .ico file holding a 32-bit DIB, as B, G, R, A and the mask bit.
std::string pixelOf(const std::string& ico, int x, int y)
{
    // Byte 6 is the width in the first directory entry. The DIB starts at 22, after the 6-byte
    // header and one 16-byte entry.
    const int side = static_cast<std::uint8_t>(ico[6]);
    const std::size_t dib = 22;
    // The DIB is stored bottom-up, so image row y is file row side - 1 - y.
    const std::size_t at = dib + 40 + (static_cast<std::size_t>(side - 1 - y) * side + x) * 4;
    const std::size_t maskRow = (static_cast<std::size_t>(side) + 31) / 32 * 4;
    const std::size_t maskAt = dib + 40 + static_cast<std::size_t>(side) * side * 4 + (side - 1 - y) * maskRow;
    const bool masked = (static_cast<std::uint8_t>(ico[maskAt + x / 8]) >> (7 - x % 8)) & 1;
    return ico.substr(at, 4) + (masked ? "m" : "-");
}

} // namespace

// Each case offers one image larger than 16, so the small icon must be scaled from it. In the
// mask-only 48 case, the left half must still come out with alpha 0xFF though its input alpha was
// 0.
TEST(ExeIcons, SmallIconIsScaledFromTheNearestImage)
{
    struct Case {
        const char* name;
        FixtureIcon only;
    };
    const Case cases[] = {
        {"32 x 32 with alpha", {32, 32, halfRedImage(32, true), 1}},
        {"48 x 48 with a mask only", {48, 32, halfRedImage(48, false), 1}},
    };
    const std::string red("\0\0\xFF\xFF", 4), clear(4, '\0');
    for (const Case& c : cases) {
        const std::string exe = testsupport::peWithResources(testsupport::iconGroupResources(1, {c.only}));
        IconPair icons = extractIcons(MemorySource(exe), 0);
        // The minimum is the 22 bytes of header and entry, 40 of DIB header, 16 * 16 * 4 pixel
        // bytes and 16 mask rows of 4 bytes.
        ASSERT_GE(icons.small.size(), 22u + 40 + 16 * 16 * 4 + 16 * 4) << c.name;
        // Directory entry: 16 x 16, 32 bits; the DIB header says the same.
        EXPECT_EQ(icons.small.substr(6, 8), std::string("\x10\x10\0\0\1\0\x20\0", 8)) << c.name;
        // Width 16 and height 32 from offset 4 of the DIB header: an icon DIB's height counts the
        // mask too, so it is twice the side.
        EXPECT_EQ(icons.small.substr(22 + 4, 8), std::string("\x10\0\0\0\x20\0\0\0", 8)) << c.name;
        // Top and bottom rows are probed at both edges of each half: columns 0 and 7 red and
        // unmasked, columns 8 and 15 clear and masked.
        for (int y : {0, 15}) {
            EXPECT_EQ(pixelOf(icons.small, 0, y), red + "-") << c.name;
            EXPECT_EQ(pixelOf(icons.small, 7, y), red + "-") << c.name;
            EXPECT_EQ(pixelOf(icons.small, 8, y), clear + "m") << c.name;
            EXPECT_EQ(pixelOf(icons.small, 15, y), clear + "m") << c.name;
        }
        EXPECT_EQ(icons.large, expectedIco(c.only)) << c.name << ": the large icon is kept as found";
    }
}

// Covers an NE program, a PE with only a version resource, a group whose image data is not a
// bitmap, a group whose image resource was dropped, and an empty file. Both outputs start as "x"
// to show that failure also clears them.
TEST(ExeIcons, ProgramsWithoutUsableIconsStoreNothing)
{
    TempDir dir;
    auto badImage = testsupport::iconGroupResources(1, {image(16, 8, 'x', 1)});
    // Element 1 is the image resource that follows the group entry.
    badImage[1].data = "not a bitmap";
    auto missingImage = testsupport::iconGroupResources(1, {image(32, 8, 'x', 1)});
    missingImage.pop_back();
    const std::vector<std::pair<const char*, std::string>> files = {
        {"ne16.exe", testsupport::neProgram()},
        {"version_only.exe", testsupport::peWithResources({{16, 1, {}, 0x409, "xx"}})},
        {"bad_image.exe", testsupport::peWithResources(badImage)},
        {"missing_image.exe", testsupport::peWithResources(missingImage)},
        {"empty.exe", ""},
    };
    for (const auto& [name, bytes] : files) {
        testsupport::writeBytes(dir / name, bytes);
        std::string smallIcon = "x", largeIcon = "x";
        EXPECT_FALSE(readExeIcons(dir / name, smallIcon, largeIcon)) << name;
        EXPECT_TRUE(smallIcon.empty() && largeIcon.empty()) << name;
    }
}

// Only survival is required: each prefix shorter than the image goes through extractIcons and its
// result is ignored. The first assertion makes sure the full image does give icons, so the
// prefixes cut a working input.
TEST(ExeIcons, EveryTruncationIsSurvived)
{
    const std::string exe =
        testsupport::peWithResources(testsupport::iconGroupResources(1, {image(16, 4, 'a', 1), image(32, 4, 'b', 2)}));
    ASSERT_FALSE(extractIcons(MemorySource(exe), 0).empty());
    for (std::size_t length = 0; length < exe.size(); ++length)
        extractIcons(MemorySource(std::string_view(exe).substr(0, length)), 0);
}

// The first line mentioning icon in any letter case counts, even a label or a comment. The text
// after '=' is taken, or the whole trimmed line when there is none, and it is lower-cased. An
// index after a comma may have spaces and a sign; a non-number gives 0.
TEST(AutorunIcon, ParsesTheFirstLineMentioningIcon)
{
    struct Case {
        const char* text;
        std::optional<std::pair<std::string, int>> expected;
    };
    const Case cases[] = {
        {"[autorun]\r\nopen=setup.exe\r\nICON = Setup\\App.ico,2\r\n", std::pair{"setup\\app.ico", 2}},
        {"[autorun]\nlabel=My Iconic Disc\nicon=disc.ico\n", std::pair{"my iconic disc", 0}},
        {"; the icon is below\r\nicon=disc.ico\r\n", std::pair{"; the icon is below", 0}},
        {"icon=app.exe,x\r\n", std::pair{"app.exe", 0}},
        {"icon=app.exe , -101\r\n", std::pair{"app.exe", -101}},
        {"  Icon.ico  \r\n", std::pair{"icon.ico", 0}},
        {"icon=\r\n", std::pair{"", 0}},
        {"[autorun]\r\nopen=setup.exe\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        auto icon = parseAutorunIcon(c.text);
        ASSERT_EQ(icon.has_value(), c.expected.has_value()) << c.text;
        if (icon) {
            EXPECT_EQ(icon->file, c.expected->first) << c.text;
            EXPECT_EQ(icon->index, c.expected->second) << c.text;
        }
    }
}

TEST(AutorunIcon, FindsTheNamedIconOnTheMediumInAnyLetterCase)
{
    TempDir dir;
    const auto medium = dir / "medium";
    std::filesystem::create_directories(medium / "SETUP");
    // The medium holds SETUP/App.EXE, whose group 10 has first and group 20 has second and small.
    // It also holds Disc.ICO with small and first, and a link to an .ico outside the medium.
    const auto first = image(32, 8, '1', 1), second = image(32, 8, '2', 2), small = image(16, 8, 's', 3);
    testsupport::writeBytes(medium / "SETUP" / "App.EXE", testsupport::peWithResources(withGroups(
                                                              {testsupport::iconGroupResources(10, {first}),
                                                               testsupport::iconGroupResources(20, {second, small})})));
    testsupport::writeBytes(medium / "Disc.ICO", testsupport::iconFile({small, first}));
    testsupport::writeBytes(dir / "outside.ico", testsupport::iconFile({first}));
    std::filesystem::create_symlink(dir / "outside.ico", medium / "link.ico");

    struct Case {
        const char* autorun;
        std::optional<FixtureIcon> small, large;
        bool smallScaled = false; // from the large image, the group having no 16 x 16 one
    };
    // Index 1 takes the second group. Index -10 takes the group with id 10, which lacks a 16 x 16
    // image, so its small icon is scaled. Index 5, and index 1 of a one-icon .ico, give nothing.
    // Path parts match in any letter case, and both '/' and '\' separate them. '..' does not climb
    // above the medium, and neither a path nor a link leading out of it is read.
    const Case cases[] = {
        {"[AutoRun]\r\nICON = Setup\\App.exe,1\r\n", small, second},
        {"icon=setup/app.exe,-10\r\n", std::nullopt, first, true},
        {"icon=setup\\app.exe,5\r\n", std::nullopt, std::nullopt},
        {"icon=disc.ico\r\n", small, first},
        {"icon=disc.ico,1\r\n", std::nullopt, std::nullopt},
        {"icon=..\\..\\disc.ico\r\n", small, first},
        {"icon=..\\outside.ico\r\n", std::nullopt, std::nullopt},
        {"icon=link.ico\r\n", std::nullopt, std::nullopt},
        {"icon=missing.ico\r\n", std::nullopt, std::nullopt},
        {"open=setup.exe\r\n", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case rewrites the same AUTORUN.INF, so no case depends on another.
        testsupport::writeBytes(medium / "AUTORUN.INF", c.autorun);
        IconPair icons = getAutorunIcons(medium);
        if (c.smallScaled)
            EXPECT_EQ(icons.small.substr(6, 2), "\x10\x10") << c.autorun;
        else
            EXPECT_EQ(icons.small, c.small ? expectedIco(*c.small) : "") << c.autorun;
        EXPECT_EQ(icons.large, c.large ? expectedIco(*c.large) : "") << c.autorun;
    }
    // Without the file there is no icon at all.
    std::filesystem::remove(medium / "AUTORUN.INF");
    EXPECT_TRUE(getAutorunIcons(medium).empty());
}

} // namespace
} // namespace verolith::extract
