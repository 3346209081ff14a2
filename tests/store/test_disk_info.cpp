/*
 * Tests the per-disk information kept as named entries in the shared disks.fld container. It
 * covers entry names built from a disk id and the text form of the information file. It also
 * checks how the file's lines set the producer, colour and the two index fields of a TCDInfo.
 * Saving and loading go through the container, and offeredProperties chooses what to preset for a
 * disk of a given size. Strings with escaped high bytes are single-byte text, compared byte for
 * byte.
 */
#include "store/disk_info.h"
#include "store/plain_container.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace verolith;
using verolith::testsupport::TempDir;

namespace {

// Sets every field the information file can change to a recognisable old value, so each check can
// tell which fields a line overwrote.
store::TCDInfo diskWithId(const char* id)
{
    store::TCDInfo d;
    d.DiskId = id;
    d.Producer = "old maker";
    d.DiscColor = "old colour";
    d.MediaSizeIndex = 3;
    d.DiscTypeIndex = 4;
    return d;
}

} // namespace

TEST(DiskInfo, EntryNames)
{
    // Each suffix keeps its own letter case: D.Txt and N.Txt, but I.txt. Lookups further down
    // still find them under other cases.
    EXPECT_EQ(store::descriptionEntryName("1a2b3c4d"), "CD1a2b3c4dD.Txt");
    EXPECT_EQ(store::notesEntryName("FLD3"), "CDFLD3N.Txt");
    EXPECT_EQ(store::infoEntryName("FLD3"), "CDFLD3I.txt");
    EXPECT_EQ(store::discIconEntryName("ab"), "CDab.ico");
    EXPECT_EQ(store::smallDiscIconEntryName("ab"), "CDabB.ico");
}

TEST(DiskInfo, InformationFileReadsAsWritten)
{
    store::DiskProperties p{"TDK", "\xD1\xE8\xED\xE8\xE9$FF0000", "650 \xCC\xE1", "CD-RW"};
    std::string file = store::formatInfoFile(p);
    // Each property becomes a name = value line ending in CRLF; the colour line carries extra
    // spaces after the equals sign.
    EXPECT_EQ(file, "producer = TDK\r\ncolor =    \xD1\xE8\xED\xE8\xE9$FF0000\r\nsizetype = 650 \xCC\xE1\r\n"
                    "DiskType = CD-RW\r\n");
    auto disk = diskWithId("1");
    store::applyInfoFile(file, disk);
    EXPECT_EQ(disk.Producer, "TDK");
    EXPECT_EQ(disk.DiscColor, "\xD1\xE8\xED\xE8\xE9$FF0000");
    // The indexes are not stored in the file. They are derived from the capacity and type text
    // when the file is applied.
    EXPECT_EQ(disk.MediaSizeIndex, 1);
    EXPECT_EQ(disk.DiscTypeIndex, 2);
}

TEST(DiskInfo, ValueRulesTable)
{
    struct Case {
        const char* line;
        std::int32_t capacity;
        std::int32_t discType;
    };
    // Each line is applied to a fresh record whose indexes are 3 and 4. An unchanged expected
    // index means the line left that field alone, and -1 means the text matched nothing known.
    const Case cases[] = {
        {"sizetype = 650 \xCC\xE1(74 \xEC\xE8\xED)", 1, 4}, // older name
        {"sizetype = \xC1\xEE\xEB\xE5\xE5 4.7 \xC3\xE1", 6, 4},
        {"sizetype = 650 \xEC\xE1", -1, 4}, // letter case counts
        {"disctype = RW", 3, 2},
        {"DISKTYPE = rom", 3, 0},
        {"DiskType = dvd+rw", 3, 7},
        {"DiskType = \xCF\xE0\xEF\xEA\xE0", 3, 8},
        {"DiskType = Blu-ray", 3, -1},
        {"no equals sign", 3, 4},
    };
    for (const auto& c : cases) {
        auto disk = diskWithId("1");
        // disctype, DISKTYPE and DiskType all set the type index, so the key is matched without
        // regard to case. Short or lower-case values such as RW and rom still select a type.
        store::applyInfoFile(c.line, disk);
        EXPECT_EQ(disk.MediaSizeIndex, c.capacity) << c.line;
        EXPECT_EQ(disk.DiscTypeIndex, c.discType) << c.line;
    }
}

TEST(DiskInfo, LoadAndSaveThroughTheContainer)
{
    TempDir dir;
    auto disk = diskWithId("1a2b3c4d");
    // Without entries: no description, the record keeps its values.
    EXPECT_FALSE(store::loadCDInfo(dir.path(), disk).has_value());
    EXPECT_EQ(disk.Producer, "old maker");
    EXPECT_EQ(disk.MediaSizeIndex, 3);

    ASSERT_TRUE(store::saveDiskDescription(dir.path(), "1a2b3c4d", "first\r\n"));
    // The second save replaces the description instead of adding another entry, as the single
    // delete below confirms.
    ASSERT_TRUE(store::saveDiskDescription(dir.path(), "1a2b3c4d", "second\r\n"));
    ASSERT_TRUE(store::saveCDInfo(dir.path(), "1a2b3c4d", store::DiskProperties{"Sony", "", "", "DVD-R"}));
    auto description = store::loadCDInfo(dir.path(), disk);
    ASSERT_TRUE(description.has_value());
    EXPECT_EQ(*description, "second\r\n");
    EXPECT_EQ(disk.Producer, "Sony");
    // The empty capacity text gives -1 and DVD-R gives 4, overwriting the old values of 3 and 4.
    EXPECT_EQ(disk.MediaSizeIndex, -1);
    EXPECT_EQ(disk.DiscTypeIndex, 4);

    // Two saves leave exactly one description entry.
    ASSERT_TRUE(store::deleteNamedEntry(dir / "disks.fld", "CD1a2b3c4dD.txt"));
    std::string rest;
    // After one delete, no entry of that name is left, even under an all-lowercase lookup.
    EXPECT_FALSE(store::readNamedEntry(dir / "disks.fld", "cd1a2b3c4dd.txt", rest));

    EXPECT_EQ(store::readDiskNotes(dir.path(), "1a2b3c4d"), "");
    // Saving without properties still writes an information entry, with empty contents.
    ASSERT_TRUE(store::saveCDInfo(dir.path(), "1a2b3c4d", std::nullopt));
    std::string info;
    EXPECT_TRUE(store::readNamedEntry(dir / "disks.fld", "CD1a2b3c4dI.txt", info));
    EXPECT_EQ(info, "");
}

TEST(DiskInfo, OfferedPropertiesFollowTheDialogsRules)
{
    struct Case {
        std::int64_t megabytes;
        std::int32_t capacity;
        std::int32_t discType;
        const char* expectedCapacity;
        const char* expectedType;
    };
    // Each case gives a size in megabytes, the stored capacity and type indexes, and the strings
    // expected to be preset. The type string is empty when the stored type is not offered.
    const Case cases[] = {
        {600, -1, 0, "700 \xCC\xE1", "CD-ROM"},                 // nothing chosen: the first class offered
        {600, 1, 4, "650 \xCC\xE1", "DVD-R"},                   // its own class, offered for 600 MB
        {600, 2, -1, "700 \xCC\xE1", ""},                       // 185 MB is not offered for 600 MB
        {5000, 0, 99, "\xC1\xEE\xEB\xE5\xE5 4.7 \xC3\xE1", ""}, // only the largest class is left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.megabytes);
        store::TCDInfo disk;
        disk.Producer = "Sony";
        disk.DiscColor = "\xD1\xE8\xED\xE8\xE9$FF0000";
        // 1048576 bytes per megabyte, so 600 MB is 629145600 bytes.
        disk.DiskSize = c.megabytes * 1048576;
        disk.MediaSizeIndex = c.capacity;
        disk.DiscTypeIndex = c.discType;
        const store::DiskProperties p = store::offeredProperties(disk);
        // Producer and colour are passed through unchanged. Only capacity and type depend on the
        // size and the stored indexes.
        EXPECT_EQ(p.producer, "Sony");
        EXPECT_EQ(p.colour, disk.DiscColor);
        EXPECT_EQ(p.capacityClass, c.expectedCapacity);
        EXPECT_EQ(p.discType, c.expectedType);
    }
}
