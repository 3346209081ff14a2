/*
 * Builds ISO 9660, UDF and FAT images with external tools where they are installed, and hand-made
 * broken media, then checks that readMediumVolume reports the file-system kind, the label and a
 * serial equal to lane sums over the right descriptor sector. Helper predicates find descriptor
 * sectors in the raw image bytes, so the expected serial is computed apart from the reader. Broken
 * and foreign inputs must give an error code and no volume. The last tests drive laneSumSerial and
 * MediumBlocks directly, the latter over a directory descriptor so that its reads fail with
 * EISDIR.
 */
#include "platform/medium_blocks.h"
#include "platform/medium_volume.h"
#include "platform/volume_formats.h"
#include "support/disc_images.h"
#include "support/temp_dir.h"

#include "support/missing_tool.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

using namespace verolith;
using platform::FileSystemKind;
using platform::MediumErrorCode;
using platform::readMediumVolume;
using testsupport::TempDir;

namespace {

// Lane arrangements handed to laneSums when the tests compute expected serials: ISO images take
// the lanes in order, UDF images take them reversed.
constexpr int kNtIsoLanes[4] = {0, 1, 2, 3};
constexpr int kUdfLanes[4] = {3, 2, 1, 0};

bool isPrimary(const std::string& s)
{
    // Matches the 6-byte descriptor head: a type byte of 1 followed by "CD001". The literal is
    // split because a hex escape swallows every hex digit after it, so "\x01CD001" would not end
    // at \x01.
    return s.compare(0, 6,
                     "\x01"
                     "CD001")
           == 0;
}
bool isJoliet(const std::string& s)
{
    // Needs type byte 2 with "CD001", and the two characters at offset 88 must be "%/"; only those
    // two are compared, so any character after them is accepted.
    return s.compare(0, 6,
                     "\x02"
                     "CD001")
               == 0
           && s.compare(88, 2, "%/") == 0;
}
// A File Set Descriptor tag: identifier 256, checksum over the other 15 tag bytes.
bool isFileSet(const std::string& s)
{
    // Byte 4 holds the checksum: bytes 0 to 3 and 5 to 15 are summed and the sum is taken mod 256.
    // Example: identifier bytes 0 and 1 with the other 13 bytes zero sum to 1, so byte 4 must be
    // 1.
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i)
        if (i != 4)
            sum += static_cast<unsigned char>(s[i]);
    // The identifier is checked as byte 0 equal to 0 and byte 1 equal to 1; zeroing the tag, as
    // the UDF test does, makes the sector fail this check.
    return s[0] == 0 && s[1] == 1 && sum % 256 == static_cast<unsigned char>(s[4]);
}

// Gives each ISO image a small file tree: a short text file at the top and a 5000-byte file inside
// a subfolder.
std::filesystem::path smallTree(const TempDir& dir)
{
    auto tree = dir / "tree";
    std::filesystem::create_directories(tree / "sub");
    testsupport::writeBytes(tree / "readme.txt", "disc contents\n");
    testsupport::writeBytes(tree / "sub" / "data.bin", std::string(5000, 'd'));
    return tree;
}

} // namespace

TEST(MediumVolume, IsoSerialComesFromTheJolietDescriptorWhenThereIsOne)
{
    TempDir dir;
    const auto tree = smallTree(dir);
    struct Case {
        bool joliet;
        const char* volumeId;
        const char* label; // stored Windows-1251 text
    };
    const Case cases[] = {
        {false, "PLAIN_DISC", "PLAIN_DISC"},
        {true, "MUSIC", "MUSIC"},
        {true, "МУЗЫКА 2004", "\xCC\xD3\xC7\xDB\xCA\xC0 2004"}, // UCS-2 in Joliet, Windows-1251 stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volumeId);
        const auto image = dir / "disc.iso";
        // Every case reuses one image path, so the previous case's image is deleted before a new
        // one is written.
        std::filesystem::remove(image);
        if (!testsupport::makeIsoImage(tree, image, c.volumeId, c.joliet))
            MISSING_TOOL("xorriso");
        const std::string bytes = testsupport::readBytes(image);
        // Sector indexes of each descriptor the predicates match, found by scanning the raw image
        // rather than by asking the code under test.
        const auto primary = testsupport::sectorsWhere(bytes, isPrimary);
        const auto joliet = testsupport::sectorsWhere(bytes, isJoliet);
        // The set's own descriptors come first; xorriso keeps a copy further on.
        ASSERT_FALSE(primary.empty());
        // A Joliet descriptor must exist exactly when the case asked for one.
        ASSERT_EQ(joliet.empty(), !c.joliet);
        // The reader is expected to use the Joliet descriptor when there is one and the primary
        // otherwise; front() picks the set's own descriptor, not the later copy.
        const std::int64_t mounted = c.joliet ? joliet.front() : primary.front();

        auto read = readMediumVolume(image);
        ASSERT_TRUE(read.volume) << static_cast<int>(read.error.code);
        EXPECT_EQ(read.volume->kind, FileSystemKind::Iso9660);
        // Sector index times 2048 gives the byte offset of that descriptor, over which laneSums
        // computes the expected serial.
        EXPECT_EQ(read.volume->serial, testsupport::laneSums(bytes, mounted * 2048, kNtIsoLanes));
        if (c.joliet) {
            // Shows that the choice matters: a serial summed over the primary descriptor would
            // differ.
            EXPECT_NE(read.volume->serial, testsupport::laneSums(bytes, primary.front() * 2048, kNtIsoLanes));
        }
        EXPECT_EQ(read.volume->label, c.label);
    }
}

TEST(MediumVolume, UdfSerialComesFromTheFileSetDescriptorLanesReversed)
{
    TempDir dir;
    const auto image = dir / "disc.udf";
    // The image file exists, empty, before makeUdfImage writes the file system into it.
    testsupport::writeBytes(image, "");
    if (!testsupport::makeUdfImage(image, "UDF_DISC"))
        MISSING_TOOL("mkudffs");
    const std::string bytes = testsupport::readBytes(image);
    const auto fileSets = testsupport::sectorsWhere(bytes, isFileSet);
    // Exactly one matching sector, so front() names the only File Set Descriptor.
    ASSERT_EQ(fileSets.size(), 1u);

    auto read = readMediumVolume(image);
    ASSERT_TRUE(read.volume);
    EXPECT_EQ(read.volume->kind, FileSystemKind::Udf);
    EXPECT_EQ(read.volume->label, "UDF_DISC");
    EXPECT_EQ(read.volume->serial, testsupport::laneSums(bytes, fileSets.front() * 2048, kUdfLanes));

    // A medium whose File Set Descriptor is gone has no UDF serial to give.
    std::string damaged = bytes;
    // Only the 16 tag bytes are zeroed, so identifier and checksum no longer match while the rest
    // of the image stays as made.
    std::memset(damaged.data() + fileSets.front() * 2048, 0, 16);
    testsupport::writeBytes(image, damaged);
    EXPECT_EQ(readMediumVolume(image).error.code, MediumErrorCode::UnknownFileSystem);
}

TEST(MediumVolume, FatSerialAndLabelFromTheBootSector)
{
    TempDir dir;
    struct Case {
        int bits;
        int kilobytes;
        const char* serial;
        const char* label;
        std::uint32_t expectedSerial;
        const char* expectedLabel;
    };
    // The serial is handed to the tool as eight hex digits and must come back as the same 32-bit
    // number; each FAT width gets an image size of its own.
    const Case cases[] = {
        {12, 1440, "1A2B3C4D", "FLOPPY", 0x1A2B3C4D, "FLOPPY"},
        {16, 20000, "00C0FFEE", "", 0x00C0FFEE, ""}, // "NO NAME" on the medium: no label
        {32, 40000, "DEADBEEF", "BIG FAT", 0xDEADBEEF, "BIG FAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // Each width writes its own file, so no image has to be removed between cases.
        const auto image = dir / ("fat" + std::to_string(c.bits) + ".img");
        if (!testsupport::makeFatImage(image, c.serial, c.label, c.bits, c.kilobytes))
            MISSING_TOOL("mkfs.fat");
        auto read = readMediumVolume(image);
        ASSERT_TRUE(read.volume);
        EXPECT_EQ(read.volume->kind, FileSystemKind::Fat);
        EXPECT_EQ(read.volume->serial, c.expectedSerial);
        EXPECT_EQ(read.volume->label, c.expectedLabel);
    }
}

TEST(MediumVolume, DamagedOrForeignMediaGiveAnErrorNeverAGuess)
{
    TempDir dir;
    const auto tree = smallTree(dir);
    std::string iso;
    // iso stays empty when the image tool is missing, and the truncated-ISO case below is then
    // left out.
    if (testsupport::makeIsoImage(tree, dir / "good.iso", "GOOD", true))
        iso = testsupport::readBytes(dir / "good.iso");

    // Descriptors without end: type 0 boot records all the way.
    std::string endless(2048 * 200, '\0');
    // Sectors 16 to 199 all carry a type 0 descriptor head and none ends the set, so a reader
    // looking for the end of the descriptors meets the end of the data instead; the literal is
    // split for the same hex-escape reason as in isPrimary.
    for (int s = 16; s < 200; ++s)
        std::memcpy(endless.data() + s * 2048,
                    "\x00"
                    "CD001\x01",
                    7);
    // A FAT boot sector that would divide by zero clusters.
    std::string fat(1440 * 1024, '\0');
    std::memcpy(fat.data() + 0x0B, "\x00\x02\x00\x01\x00\x02\xE0\x00\x40\x0B\xF0\x09\x00", 13);
    fat[0x26] = 0x29;
    std::memcpy(fat.data() + 0x36, "FAT12   ", 8);
    // An anchor that points past the end of the medium.
    std::string udf(2048 * 300, '\0');
    // Sectors 16, 17 and 18 hold the three structure identifiers at offset 1, after the type byte.
    std::memcpy(udf.data() + 16 * 2048 + 1, "BEA01", 5);
    std::memcpy(udf.data() + 17 * 2048 + 1, "NSR03", 5);
    std::memcpy(udf.data() + 18 * 2048 + 1, "TEA01", 5);
    {
        unsigned char tag[16] = {2, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}; // at sector 256
        unsigned sum = 0;
        // Byte 4 gets the low 8 bits of the sum of the other 15 tag bytes, the rule isFileSet
        // checks; here 2 + 3 + 1 = 6.
        for (int i = 0; i < 16; ++i)
            sum += i == 4 ? 0 : tag[i];
        tag[4] = static_cast<unsigned char>(sum);
        std::memcpy(udf.data() + 256 * 2048, tag, 16);
        std::memcpy(udf.data() + 256 * 2048 + 16, "\x00\x80\x00\x00\xFF\xFF\xFF\x7F", 8); // 32 KiB at far away
    }

    struct Case {
        const char* name;
        std::optional<std::string> bytes; // nothing: the path does not exist
        MediumErrorCode expected;
    };
    // Every case expects an error, so by the check at the end of the loop none of them may produce
    // a volume.
    std::vector<Case> cases = {
        {"missing", std::nullopt, MediumErrorCode::Unreadable},
        {"empty", std::string(), MediumErrorCode::UnknownFileSystem},
        {"noise", std::string(70000, '\x5A'), MediumErrorCode::UnknownFileSystem},
        {"endless", endless, MediumErrorCode::UnknownFileSystem},
        {"fat without clusters", fat, MediumErrorCode::UnknownFileSystem},
        {"udf anchor far away", udf, MediumErrorCode::UnknownFileSystem},
    };
    if (!iso.empty())
        cases.push_back(
            {"iso cut inside its descriptors", iso.substr(0, 17 * 2048 + 100), MediumErrorCode::UnknownFileSystem});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "medium.img";
        // Removing first makes the missing case a path that really does not exist, whatever the
        // previous case wrote there.
        std::filesystem::remove(path);
        if (c.bytes)
            testsupport::writeBytes(path, *c.bytes);
        auto read = readMediumVolume(path);
        EXPECT_EQ(read.error.code, c.expected);
        EXPECT_EQ(read.volume.has_value(), c.expected == MediumErrorCode::None);
    }
    // A folder is no medium.
    auto folder = readMediumVolume(dir.path());
    // The directory exists but cannot be read as a medium; systemError carries the errno.
    EXPECT_EQ(folder.error.code, MediumErrorCode::Unreadable);
    EXPECT_EQ(folder.error.systemError, EISDIR);
}

TEST(MediumVolume, LaneSumsWrapPerLaneAndAreArrangedByOrder)
{
    // Zero-initialised, so only the bytes set below add to the sums.
    platform::Sector block{};
    block[0] = 0x01, block[1] = 0x02, block[2] = 0x03, block[3] = 0x04;
    // Bytes 1, 2, 3, 4 sit in lanes 0 to 3: FirstHigh puts lane 0 in the top byte, giving
    // 0x01020304, and FirstLow puts it in the bottom byte, giving 0x04030201.
    EXPECT_EQ(platform::laneSumSerial(block, platform::LaneOrder::FirstHigh), 0x01020304u);
    EXPECT_EQ(platform::laneSumSerial(block, platform::LaneOrder::FirstLow), 0x04030201u);
    // 0xFF + 0x02 in lane 0 wraps to 0x01 without carrying into lane 1.
    block[4] = 0xFF, block[8] = 0x01;
    // Bytes 0, 4 and 8 all fall in lane 0: 0x01 + 0xFF + 0x01 = 0x101, of which only the low byte
    // 0x01 is kept, so the serial is unchanged.
    EXPECT_EQ(platform::laneSumSerial(block, platform::LaneOrder::FirstHigh), 0x01020304u);
}

// Each read says itself why it failed, so readers on several threads never see
// another's error; a read past the end is no failure of the medium. A folder's
// descriptor stands in for a medium whose every read fails (EISDIR).
TEST(MediumVolume, EachReadReportsItsOwnError)
{
    TempDir dir;
    // A directory opened read-only gives a valid descriptor on which the reads below fail with
    // EISDIR.
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The medium is declared as 64 sectors of 2352 bytes, so sector 64 and byte 64 * 2352 are the
    // first past its end.
    const platform::MediumBlocks failing(fd, 64 * 2352, {2352, 16});
    platform::Sector s;
    std::uint8_t bytes[3000];
    struct Case {
        const char* what;
        platform::MediumRead read;
        int error;
    };
    // All four reads run while the list is built, before any check. The last starts on the final
    // byte and asks for two, so a read that only partly fits also counts as past the end, with
    // error 0.
    for (const Case& c : {Case{"a sector", failing.readSector(20, s), EISDIR},
                          Case{"data across sectors", failing.readData(2000, bytes, sizeof bytes), EISDIR},
                          Case{"a sector past the end", failing.readSector(64, s), 0},
                          Case{"bytes past the end", failing.readAt(64 * 2352 - 1, bytes, 2), 0}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.read);
        EXPECT_EQ(c.read.error, c.error);
    }
    // Readers of a volume keep the error, so that finding nothing means a failing medium.
    EXPECT_EQ(platform::readVolumeArea(failing).readError, EISDIR);
    int readError = 0;
    // readFatVolume reports through its out-parameter; it starts at 0, so EISDIR there can only
    // come from the failed reads.
    EXPECT_FALSE(platform::readFatVolume(failing, readError));
    EXPECT_EQ(readError, EISDIR);
    ::close(fd);
}
