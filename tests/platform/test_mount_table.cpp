/*
 * Checks that parseMountInfo turns mountinfo text into entries, dropping malformed lines, reading
 * the major:minor device number and undoing octal escapes in mount points.
 */
#include "platform/mount_table.h"

#include <gtest/gtest.h>

using verolith::platform::parseMountInfo;

TEST(MountTable, ReadsDeviceNumbersAndUnescapesNames)
{
    // Three of six lines are kept: the one without fields, the one with a non-numeric major and
    // the one lacking the " - " separator are dropped; the second line has two optional fields
    // before the separator.
    const char* text =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "98 22 11:0 / /media/user/MY\\040DISC ro,nosuid master:7 shared:9 - iso9660 /dev/sr0 ro,uid=1000\n"
        "99 22 11:1 / /mnt/back\\134slash ro - udf /dev/sr1 ro\n"
        "broken line\n"
        "100 22 x:1 / /bad rw - ext4 /dev/sdb rw\n"
        "101 22 7:3 / /no/separator rw shared:2 ext4 /dev/loop3 rw\n";
    const auto entries = parseMountInfo(text);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].major, 11u);
    EXPECT_EQ(entries[1].minor, 0u);
    EXPECT_EQ(entries[1].mountPoint, "/media/user/MY DISC");
    EXPECT_EQ(entries[1].fileSystem, "iso9660");
    EXPECT_EQ(entries[1].source, "/dev/sr0");
    // \134 is the octal escape for a backslash, as \040 is for a space.
    EXPECT_EQ(entries[2].mountPoint, "/mnt/back\\slash");
    EXPECT_EQ(entries[2].minor, 1u);
}
