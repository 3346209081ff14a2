/*
 * Tests how lists are stored in numbered slot containers named F<n>.fld. Each container opens with
 * a 101-byte header: a count byte, then one '0'/'1' flag for each of slots 00 to 99. Entries
 * follow in the order they were written. A list id is the container number times 100 plus the
 * slot, so F12 slot 07 is 1207, and id -1 asks for any free slot. Each test builds containers with
 * writeBytes, loads the monitor with loadFldMonitor, calls storeList or deleteSlotEntry, and then
 * compares whole file bytes and the monitor's Used counts.
 */
#include "container_fixture.h"
#include "store/slot_container.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace verolith;
using namespace verolith::store;
using namespace verolith::testsupport;
namespace fs = std::filesystem;

namespace {

// A header with the given slots marked used and the given count (by default theirs).
std::string header(std::initializer_list<int> used, int count = -1)
{
    // Byte 0 holds the count and bytes 1 to 100 the flags, so slot s sits at index s + 1 and slot
    // 0 is at index 1.
    std::string h(101, '0');
    for (int s : used)
        h[static_cast<size_t>(s) + 1] = '1';
    // A negative count means the number of listed slots, e.g. header({0, 1, 3}) gets a count byte
    // of 3.
    h[0] = static_cast<char>(count < 0 ? static_cast<int>(used.size()) : count);
    return h;
}

std::string allUsed()
{
    // Every flag is set and the count is 100: a container with no free slot.
    std::string h(101, '1');
    h[0] = 100;
    return h;
}

std::string readSlot(const fs::path& container, std::string_view slot)
{
    std::string data = "stale";
    if (!readSlotEntry(container, slot, data))
        return data.empty() ? "<none>" : "<not emptied>";
    return data;
}

std::int32_t storeNew(std::vector<TFldMonitor>& monitor, const fs::path& folder, std::string_view list)
{
    // The list is written under the name -1, and id -1 asks storeList for a fresh slot; on success
    // the file is consumed, as the tests check.
    writeBytes(folder / "-1", list);
    return storeList(monitor, folder / "-1", -1);
}

} // namespace

TEST(SlotContainer, FirstListGoesToContainerOneSlotZero)
{
    TempDir files;
    auto monitor = loadFldMonitor(files.path());
    EXPECT_TRUE(monitor.empty());
    // The first container is F1, and its slot 0 gives id 1 * 100 + 0 = 100.
    EXPECT_EQ(storeNew(monitor, files.path(), "list one\r\n"), 100);
    EXPECT_FALSE(fs::exists(files / "-1"));
    EXPECT_EQ(readBytes(files / "F1.fld"), header({0}) + entryBytes("00", "list one\r\n"));
    ASSERT_EQ(monitor.size(), 1u);
    EXPECT_EQ(monitor[0].Used, 1);
    EXPECT_EQ(monitor[0].FileName, "F1.fld");

    // An empty list still takes a slot: slot 1 of F1, id 101, with a zero-length entry.
    EXPECT_EQ(storeNew(monitor, files.path(), ""), 101);
    EXPECT_EQ(readBytes(files / "F1.fld"), header({0, 1}) + entryBytes("00", "list one\r\n") + entryBytes("01", ""));
    EXPECT_EQ(readSlot(files / "F1.fld", "00"), "list one\r\n");
    EXPECT_EQ(readSlot(files / "F1.fld", "01"), "");
    // A slot with no entry reads as a failure with the output cleared.
    EXPECT_EQ(readSlot(files / "F1.fld", "02"), "<none>");
}

TEST(SlotContainer, NewListTakesFirstFreeSlotOfFirstContainerWithRoom)
{
    TempDir files;
    writeBytes(files / "F1.fld", allUsed());
    writeBytes(files / "F2.fld",
               header({0, 1, 3}) + entryBytes("00", "a") + entryBytes("01", "b") + entryBytes("03", "d"));
    writeBytes(files / "F10.fld", header({}));
    auto monitor = loadFldMonitor(files.path());
    // Containers come back ordered by number, so F10 follows F2 instead of sorting between F1 and
    // F2 as text would.
    ASSERT_EQ(monitor.size(), 3u);
    EXPECT_EQ(monitor[0].FileName, "F1.fld");
    EXPECT_EQ(monitor[0].Used, 100);
    EXPECT_EQ(monitor[1].FileName, "F2.fld");
    EXPECT_EQ(monitor[2].FileName, "F10.fld");

    // F1 is full, so the new list fills the gap at F2 slot 2, id 202, and is appended after the
    // existing entries.
    EXPECT_EQ(storeNew(monitor, files.path(), "c"), 202);
    EXPECT_EQ(monitor[1].Used, 4);
    EXPECT_EQ(readBytes(files / "F2.fld"), header({0, 1, 2, 3}) + entryBytes("00", "a") + entryBytes("01", "b")
                                               + entryBytes("03", "d") + entryBytes("02", "c"));
    // F2 still has room, so the next list takes its slot 4 (204) instead of moving on to the empty
    // F10.
    EXPECT_EQ(storeNew(monitor, files.path(), "e"), 204);
}

TEST(SlotContainer, AllFullOpensTheNextContainer)
{
    TempDir files;
    writeBytes(files / "F1.fld", allUsed());
    // The count says there is room, the flags say there is none: the flags decide.
    std::string full = allUsed();
    full[0] = 99;
    writeBytes(files / "F3.fld", full);
    auto monitor = loadFldMonitor(files.path());
    // Neither F1 nor F3 has a free flag, so a new container is opened after the highest number,
    // F4, not in the gap at F2: id 400.
    EXPECT_EQ(storeNew(monitor, files.path(), "x"), 400);
    EXPECT_EQ(readBytes(files / "F4.fld"), header({0}) + entryBytes("00", "x"));
    EXPECT_EQ(readBytes(files / "F3.fld"), full);
    ASSERT_EQ(monitor.size(), 3u);
    // The loaded Used follows the flags: 100, not the 99 in F3's count byte.
    EXPECT_EQ(monitor[1].Used, 100);
    EXPECT_EQ(monitor[2].FileName, "F4.fld");
    EXPECT_EQ(monitor[2].Used, 1);
}

TEST(SlotContainer, StoringAnExistingListReplacesIt)
{
    TempDir files;
    writeBytes(files / "F12.fld",
               header({5, 7}) + entryBytes("07", "old") + entryBytes("05", "five") + entryBytes("07", "older"));
    auto monitor = loadFldMonitor(files.path());
    writeBytes(files / "07", "new list");
    // Id 1207 names F12 slot 07; both old 07 entries are dropped and the new one is appended after
    // 05.
    EXPECT_EQ(storeList(monitor, files / "07", 1207), 1207);
    EXPECT_FALSE(fs::exists(files / "07"));
    EXPECT_EQ(readBytes(files / "F12.fld"), header({5, 7}) + entryBytes("05", "five") + entryBytes("07", "new list"));
    EXPECT_EQ(monitor[0].Used, 2);

    // A list id whose container does not exist yet creates it.
    writeBytes(files / "03", "elsewhere");
    // 503 maps to F5, which is created with only slot 03 flagged.
    EXPECT_EQ(storeList(monitor, files / "03", 503), 503);
    EXPECT_EQ(readBytes(files / "F5.fld"), header({3}) + entryBytes("03", "elsewhere"));

    // Nothing to store, or an id no container can have: nothing changes.
    EXPECT_EQ(storeList(monitor, files / "missing", 1207), -1);
    writeBytes(files / "07", "x");
    // Id 7 gives container 0, which no file name can carry, so the call fails and the list file
    // stays in place.
    EXPECT_EQ(storeList(monitor, files / "07", 7), -1);
    EXPECT_TRUE(fs::exists(files / "07"));
    EXPECT_EQ(readSlot(files / "F12.fld", "07"), "new list");
}

TEST(SlotContainer, ShortContainerGetsAFreshHeader)
{
    TempDir files;
    writeBytes(files / "F1.fld", "\x03"
                                 "11");
    auto monitor = loadFldMonitor(files.path());
    // The two-byte file has a count byte of 3 but only two flags, and the monitor reports 3.
    EXPECT_EQ(monitor[0].Used, 3);
    EXPECT_EQ(readSlot(files / "F1.fld", "00"), "<none>");
    // Storing into the short container rewrites it with a full header, so slot 0 is free and the
    // id is 100.
    EXPECT_EQ(storeNew(monitor, files.path(), "l"), 100);
    EXPECT_EQ(readBytes(files / "F1.fld"), header({0}) + entryBytes("00", "l"));
}

TEST(SlotContainer, DeleteFreesTheSlot)
{
    TempDir files;
    auto fld = files / "F1.fld";
    const std::string entries = entryBytes("00", "a") + entryBytes("01", "b") + entryBytes("01", "b2");
    writeBytes(fld, header({0, 1}) + entries);

    // Deleting clears the flag, lowers the count to 1 and removes only the first 01 entry.
    EXPECT_TRUE(deleteSlotEntry(fld, "01"));
    EXPECT_EQ(readBytes(fld), header({0}) + entryBytes("00", "a") + entryBytes("01", "b2"));
    // A second entry of a freed slot goes, but the count does not drop below the flags.
    EXPECT_TRUE(deleteSlotEntry(fld, "01"));
    EXPECT_EQ(readBytes(fld), header({0}) + entryBytes("00", "a"));
    // With no entry left for 01, the delete reports false.
    EXPECT_FALSE(deleteSlotEntry(fld, "01"));
    EXPECT_TRUE(deleteSlotEntry(fld, "00"));
    // Removing the last entry leaves just a header with count 0.
    EXPECT_EQ(readBytes(fld), header({}));
    EXPECT_FALSE(deleteSlotEntry(fld, "00"));

    // Not a slot name, a missing or headerless container, damage before the entry.
    writeBytes(fld, header({0}) + entryBytes("0", "a"));
    // A one-character slot name is rejected even though an entry is filed under it.
    EXPECT_FALSE(deleteSlotEntry(fld, "0"));
    EXPECT_FALSE(deleteSlotEntry(files / "F9.fld", "00"));
    writeBytes(fld, "\x01"
                    "1");
    // A file shorter than the header has nothing that can be deleted.
    EXPECT_FALSE(deleteSlotEntry(fld, "00"));
    const std::string damaged = header({0, 1}) + entryBytes("00", "a", 500) + entryBytes("01", "b");
    writeBytes(fld, damaged);
    // With the 00 entry damaged, the 01 entry behind it can neither be deleted nor read, and the
    // file is left byte for byte as written.
    EXPECT_FALSE(deleteSlotEntry(fld, "01"));
    EXPECT_EQ(readSlot(fld, "01"), "<none>");
    EXPECT_EQ(readBytes(fld), damaged);
}

TEST(SlotContainer, FailedStoreLeavesContainerAndListFile)
{
    TempDir files;
    auto fld = files / "F1.fld";
    const std::string before = header({0}) + entryBytes("00", "a");
    writeBytes(fld, before);
    auto monitor = loadFldMonitor(files.path());
    writeBytes(files / "-1", std::string(5000, 'l'));
    writeBytes(files / "00", std::string(5000, 'r'));
    {
        // The 1000-byte limit stops both 5000-byte lists partway through writing.
        FileSizeLimit limit(1000); // the disk fills in the middle of the list
        // Both a new list and a replacement of slot 00 fail with -1.
        EXPECT_EQ(storeList(monitor, files / "-1", -1), -1);
        EXPECT_EQ(storeList(monitor, files / "00", 100), -1);
    }
    // After the failures, the container, the monitor's count and both list files are exactly as
    // before.
    EXPECT_EQ(readBytes(fld), before);
    EXPECT_EQ(monitor[0].Used, 1);
    EXPECT_TRUE(fs::exists(files / "-1"));
    EXPECT_TRUE(fs::exists(files / "00"));
}

TEST(SlotContainer, DamagedContainerTakesNoList)
{
    // A list appended behind the damage could never be read back.
    TempDir files;
    const std::string damaged = header({0}) + entryBytes("00", "a", 900);
    writeBytes(files / "F1.fld", damaged);
    auto monitor = loadFldMonitor(files.path());
    // F1 has room but is damaged, so the new list opens F2 and gets id 200.
    EXPECT_EQ(storeNew(monitor, files.path(), "new"), 200);
    EXPECT_EQ(readSlot(files / "F2.fld", "00"), "new");
    writeBytes(files / "05", "x");
    // An explicit id in the damaged F1 is refused, and the list file stays.
    EXPECT_EQ(storeList(monitor, files / "05", 105), -1);
    EXPECT_TRUE(fs::exists(files / "05"));
    EXPECT_EQ(readBytes(files / "F1.fld"), damaged);
}

TEST(SlotContainer, ContainerNumbers)
{
    // 21474835 * 100 + 99 = 2147483599 fits an int32, while 21474836 * 100 + 99 = 2147483699
    // exceeds 2147483647, hence -1.
    const struct {
        const char* fileName;
        std::int32_t number;
    } cases[] = {
        {"F1.fld", 1},         {"F12.fld", 12}, {"F21474835.fld", 21474835},
        {"F21474836.fld", -1}, // its list ids would not fit 32 bits
        {"F01.fld", -1},       {"F0.fld", -1},  {"F.fld", -1},
        {"f1.fld", -1},        {"F1.FLD", -1},  {"F1x.fld", -1},
        {"disks.fld", -1},
    };
    // Going by the cases, only an uppercase 'F', a decimal number above 0 without a leading zero,
    // and a lowercase ".fld" are accepted.
    for (const auto& c : cases)
        EXPECT_EQ(slotContainerNumber(c.fileName), c.number) << c.fileName;
    // slotName pads to two digits, the form used by entryBytes and readSlot.
    EXPECT_EQ(slotName(7), "07");
    EXPECT_EQ(slotName(99), "99");
}
