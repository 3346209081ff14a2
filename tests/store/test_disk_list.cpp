/*
 * Tests the disk list: how single group lines and disk lines are read and written, and the
 * group-slot array on each record. It also checks whole files with mixed line kinds, escaping of
 * characters that would break a line, and length limits. The file tests work on a real data folder
 * under a writer lock. Loading creates a missing file, drops disks whose folders are gone and
 * sorts, and saving writes the same form back. Rename and delete change both the records in memory
 * and the file.
 */
#include "store/disk_id.h"
#include "store/disk_list.h"
#include "store/disk_order.h"
#include "support/temp_dir.h"
#include "support/writer_lock.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <random>

using namespace verolith;
using namespace verolith::store;
using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;
using testsupport::writerLock;
namespace fs = std::filesystem;

namespace {

// Windows-1251 bytes of a literal.
std::string cp(const char16_t* s) { return text::toCp1251(QStringView(s)); }

// Collects the group numbers held in a record, skipping free slots, so checks do not depend on
// slot count or positions.
std::vector<std::int32_t> usedSlots(const TCDInfo& disk)
{
    std::vector<std::int32_t> used;
    for (auto slot : disk.Groups)
        if (slot != kFreeGroupSlot)
            used.push_back(slot);
    return used;
}

// The two overloads give the names of owned records and of view rows in order, so list order and
// view order compare the same way.
std::vector<std::string> namesOf(const std::vector<std::unique_ptr<TCDInfo>>& disks)
{
    std::vector<std::string> names;
    for (const auto& d : disks)
        names.push_back(d->Name);
    return names;
}

std::vector<std::string> namesOf(const std::vector<const TCDInfo*>& rows)
{
    std::vector<std::string> names;
    for (const auto* d : rows)
        names.push_back(d->Name);
    return names;
}

// A data folder whose disks all have finished listings.
void makeDiskFolders(const fs::path& data, std::initializer_list<const char*> ids)
{
    for (const char* id : ids) {
        // The folder name is CD followed by the id, the same form diskFolderName gives.
        fs::create_directories(data / (std::string("CD") + id));
        writeBytes(data / (std::string("CD") + id) / "Files.Lst", "x");
    }
}

} // namespace

TEST(DiskListFormat, GroupLines)
{
    struct Case {
        std::string line;
        std::optional<std::pair<std::string, int>> group;
    };
    // A group line is [name=number]. The name runs up to the last =, and the number runs to the
    // first ] after it. A space is allowed before the number but not after it. Non-numeric,
    // unterminated or overflowing numbers make the line no group at all.
    const Case cases[] = {
        {cp(u"[Архив 2004=12]"), std::pair{cp(u"Архив 2004"), 12}},
        {"[a=b=7]", std::pair{std::string("a=b"), 7}},
        {"[x]=3]z]", std::pair{std::string("x]"), 3}}, // leftmost "]" after the last "="
        {"[b= 5]", std::pair{std::string("b"), 5}},
        {"[=4]", std::pair{std::string(""), 4}},
        {"[a=x]", std::nullopt},
        {"[a=7", std::nullopt},
        {"[a=7 ]", std::nullopt},
        {"[abc]", std::nullopt},
        {"[a=99999999999]", std::nullopt},
    };
    for (const auto& c : cases) {
        auto group = parseGroupLine(c.line);
        ASSERT_EQ(group.has_value(), c.group.has_value()) << c.line;
        if (group) {
            EXPECT_EQ(group->name, c.group->first) << c.line;
            EXPECT_EQ(group->number, c.group->second) << c.line;
        }
    }
}

TEST(DiskListFormat, FolderLineReadsAsKindTwoAndWritesBackIdentically)
{
    // Fields are separated by * in this order: id, name, label, size in kilobytes, folder count,
    // file count and group numbers. So 40000000 KB reads back as 40960000000 bytes.
    std::string line = cp(u"FLD3*Фото*C:\\Фото*40000000*5*120**");
    TCDInfo disk = parseDiskLine(line);
    EXPECT_EQ(disk.DiskId, "FLD3");
    EXPECT_EQ(disk.Kind, kFolderKind);
    EXPECT_EQ(disk.Name, cp(u"Фото"));
    EXPECT_EQ(disk.VolLabel, cp(u"C:\\Фото"));
    EXPECT_EQ(disk.DiskSize, 40'960'000'000LL);
    EXPECT_EQ(disk.FolderCount, 5);
    EXPECT_EQ(disk.FileCount, 120);
    // A line with no group numbers still gets one full block of free slots. A folder line sets
    // neither media index.
    EXPECT_TRUE(usedSlots(disk).empty());
    EXPECT_EQ(disk.Groups.size(), kGroupSlotStep);
    EXPECT_EQ(disk.MediaSizeIndex, -1);
    EXPECT_EQ(disk.DiscTypeIndex, -1);
    // Writing back reproduces the line byte for byte, including the empty group field and its
    // closing *.
    EXPECT_EQ(formatDiskLine(disk), line);
}

TEST(DiskListFormat, DiscRecordIsWrittenInKilobytesWithGroups)
{
    TCDInfo disk;
    disk.DiskId = "1a2b3c4d";
    disk.Name = cp(u"Мой диск");
    disk.VolLabel = "MYDISK";
    // 665845760 bytes is exactly 650240 KB; the extra 1023 bytes are lost to integer division.
    disk.DiskSize = 665'845'760 + 1023; // rounded down
    disk.FolderCount = 120;
    disk.FileCount = 1503;
    disk.Groups[0] = 3;
    disk.Groups[2] = 5;
    disk.Groups[3] = 0; // only numbers above 0 are written
    // Free slots and the 0 are skipped, and each written number is followed by a comma.
    std::string expected = cp(u"1a2b3c4d*Мой диск*MYDISK*650240*120*1503*3,5,*");
    EXPECT_EQ(formatDiskLine(disk), expected);

    // The id has no FLD in it, so the record reads back as a disc.
    TCDInfo back = parseDiskLine(expected);
    EXPECT_EQ(back.Kind, kDiscKind);
    EXPECT_EQ(back.DiskSize, 665'845'760);
    EXPECT_EQ(usedSlots(back), (std::vector<std::int32_t>{3, 5}));
}

TEST(DiskListFormat, GroupSlots)
{
    // Any non-digit separates numbers, so a blank and a letter act like commas.
    EXPECT_EQ(parseGroupSlots("3 5,x7"), parseGroupSlots("3,5,7,"));
    TCDInfo disk;
    disk.Groups = parseGroupSlots("3 5,x7");
    EXPECT_EQ(usedSlots(disk), (std::vector<std::int32_t>{3, 5, 7}));
    EXPECT_EQ(parseGroupSlots(""), std::vector<std::int32_t>(20, -1));

    // A number too large for 32 bits leaves its slot free but keeps its position, so 2 lands in
    // the third slot.
    auto big = parseGroupSlots("1,99999999999,2,");
    EXPECT_EQ((std::vector<std::int32_t>{big[0], big[1], big[2], big[3]}), (std::vector<std::int32_t>{1, -1, 2, -1}));

    // Growth by 20 once the last slot is reached: 20 numbers -> 40 slots, 41 -> 60.
    std::string twenty, fortyOne;
    for (int i = 1; i <= 41; ++i)
        (i <= 20 ? twenty : fortyOne) += std::to_string(i) + ",";
    fortyOne = twenty + fortyOne;
    // Twenty numbers fill the last slot of the first block, which already adds a second block, so
    // slot 20 stays free.
    auto slots20 = parseGroupSlots(twenty);
    EXPECT_EQ(slots20.size(), 40u);
    EXPECT_EQ(slots20[19], 20);
    EXPECT_EQ(slots20[20], -1);
    auto slots41 = parseGroupSlots(fortyOne);
    EXPECT_EQ(slots41.size(), 60u);
    EXPECT_EQ(slots41[40], 41);
}

TEST(DiskListFormat, FieldTakingRule)
{
    struct Case {
        std::string line;
        std::string id, name, label;
        std::int64_t size;
        std::int32_t folders, files;
        std::vector<std::int32_t> groups;
    };
    const std::string a300(300, 'a');
    // Each case gives the expected id, name, label, size in bytes, folder and file counts, and
    // used group numbers. The size is the stored kilobyte value times 1024.
    const Case cases[] = {
        {"id*name", "id", "name", "", 0, 0, 0, {}},              // last field without its "*"
        {"id**label*1*2*3*", "id", "", "label", 1024, 2, 3, {}}, // empty name stays empty
        {"id*n**5", "id", "n", "5", 0, 0, 0, {}},                // empty field, no "*" left: the rest
        {"123456789abc*n*l*1*2*3*", "12345678", "n", "l", 1024, 2, 3, {}},
        {"id*n*l*x*-*9x*", "id", "n", "l", 0, 0, 0, {}},
        {"id*n*l*99999999999999999*2*3*", "id", "n", "l", 0, 2, 3, {}}, // bytes would overflow
        {"id*n*l*1*2*3*4*junk*5*", "id", "n", "l", 1024, 2, 3, {4}},
        {"id*n*l*1*2*3*4", "id", "n", "l", 1024, 2, 3, {4}},
        {"id*n* ", "id", "n", "", 0, 0, 0, {}},
        // Everything after the id is cut to 255 characters before the next field is taken.
        {"id*" + a300 + "*l*1*2*3*", "id", a300.substr(0, 255), "", 0, 0, 0, {}},
    };
    // The cases show these rules. The id keeps only its first 8 characters, and a non-numeric
    // count becomes 0. A kilobyte value whose byte size would overflow becomes 0 while later
    // fields still read. Text after the group field is ignored.
    for (const auto& c : cases) {
        TCDInfo d = parseDiskLine(c.line);
        EXPECT_EQ(d.DiskId, c.id) << c.line;
        EXPECT_EQ(d.Name, c.name) << c.line;
        EXPECT_EQ(d.VolLabel, c.label) << c.line;
        EXPECT_EQ(d.DiskSize, c.size) << c.line;
        EXPECT_EQ(d.FolderCount, c.folders) << c.line;
        EXPECT_EQ(d.FileCount, c.files) << c.line;
        EXPECT_EQ(usedSlots(d), c.groups) << c.line;
        EXPECT_EQ(d.Kind, kDiscKind) << c.line;
    }
    // The folder kind comes from FLD anywhere in the stored id, in any letter case; here the
    // stored abcFlDxy contains FlD.
    EXPECT_EQ(parseDiskLine("abcFlDxyz*n*").Kind, kFolderKind);
    EXPECT_EQ(parseDiskLine("abcdefghfld*n*").Kind, kDiscKind); // only the stored 8 characters count
}

TEST(DiskListFormat, WholeFileLineKindsAndOrder)
{
    // The input mixes CRLF, LF and lone CR line ends with blank and space-only lines. It also has
    // a text line without any * that is ignored, a repeated id and a last line without an end.
    std::string bytes = "  [Zeta=2]  \r\n\r\n   \nplain text\rb1*B*L*1*1*1*\n[a*b=3]\r\nb1*again*\r\n"
                        "FLD1*F*P*2*2*2*1,2,";
    // The count of disks read so far after every disk line; a repeated id adds none.
    std::vector<std::size_t> told;
    DiskList list = parseDiskList(bytes, [&](std::size_t read) { told.push_back(read); });
    // The callback fires after b1, again after the repeated b1 with the count still 1, and after
    // FLD1.
    EXPECT_EQ(told, (std::vector<std::size_t>{1, 1, 2}));
    ASSERT_EQ(list.groups.size(), 2u);
    EXPECT_EQ(list.groups[0].name, "Zeta");
    EXPECT_EQ(list.groups[1].name, "a*b"); // "[" makes it a group line despite the "*"
    ASSERT_EQ(list.disks.size(), 2u);
    EXPECT_EQ(list.disks[0]->DiskId, "b1");
    EXPECT_EQ(list.disks[1]->Kind, kFolderKind);
    // All group lines come before all disk lines, and spaces around a group line are trimmed.
    // Every line ends in CRLF, and each disk line gets a * after its group field. The first b1
    // record is the one kept.
    EXPECT_EQ(serializeDiskList(list), "[Zeta=2]\r\n[a*b=3]\r\nb1*B*L*1*1*1**\r\nFLD1*F*P*2*2*2*1,2,*\r\n");
}

TEST(DiskListFormat, TextThatWouldBreakTheFileIsEscaped)
{
    TCDInfo disk;
    disk.DiskId = "1a2b";
    disk.Name = "a*b[c\r\nd";
    disk.VolLabel = "L";
    disk.Groups[0] = 4;
    DiskList list;
    list.groups.push_back({"x\r\ny", 4});
    list.disks.push_back(std::make_unique<TCDInfo>(disk));

    // Writing escapes the *, [ and line breaks in text, and displayText gives the original
    // characters back. One group and one disk survive the round trip intact.
    DiskList back = parseDiskList(serializeDiskList(list));
    ASSERT_EQ(back.groups.size(), 1u);
    EXPECT_EQ(text::displayText(back.groups[0].name), QString("x\r\ny"));
    ASSERT_EQ(back.disks.size(), 1u);
    EXPECT_EQ(text::displayText(back.disks[0]->Name), QString("a*b[c\r\nd"));
    EXPECT_EQ(back.disks[0]->VolLabel, "L");
    EXPECT_EQ(usedSlots(*back.disks[0]), std::vector<std::int32_t>{4});
}

TEST(DiskListFormat, BracketIsEscapedOnlyInTheFile)
{
    // In memory "[" is the name's own character, as scans and listings give it; the
    // file keeps writing "<5B>", where "[" would make a group line.
    const std::string line = "FLD1*<5B>2004] x*/home/u/<5B>2004]*1*2*3**";
    DiskList list = parseDiskList(line + "\r\n");
    ASSERT_EQ(list.disks.size(), 1u);
    EXPECT_EQ(list.disks[0]->Name, "[2004] x");
    EXPECT_EQ(list.disks[0]->VolLabel, "/home/u/[2004]");
    EXPECT_EQ(findDiskByVolLabel(list, text::toCatalogueName("/home/u/[2004]")), list.disks[0].get());
    // Writing restores <5B>, so the line is reproduced exactly.
    EXPECT_EQ(serializeDiskList(list), line + "\r\n");
}

TEST(DiskListFormat, OverlongNamesAreShortenedSoTheNumbersSurvive)
{
    TCDInfo disk;
    disk.DiskId = "FLD2";
    disk.Kind = kFolderKind;
    disk.Name = std::string(100, 'n') + "<41F>" + std::string(100, 'n');
    disk.VolLabel = std::string(300, 'p');
    disk.DiskSize = 5 * 1024;
    disk.FolderCount = 6;
    disk.FileCount = 7;
    disk.Groups = {3, 5, -1};

    // Reading cuts the text after the id to 255 characters, so writing must shorten names to leave
    // room for the size, counts and groups.
    std::string line = formatDiskLine(disk);
    // line.find('*') marks the end of the id, so this measures everything written after it.
    EXPECT_LE(line.size() - line.find('*') - 1, 255u);
    TCDInfo back = parseDiskLine(line);
    EXPECT_EQ(back.DiskSize, 5 * 1024);
    EXPECT_EQ(back.FolderCount, 6);
    EXPECT_EQ(back.FileCount, 7);
    EXPECT_EQ(usedSlots(back), (std::vector<std::int32_t>{3, 5}));
    EXPECT_EQ(disk.Name.substr(0, back.Name.size()), back.Name);
    EXPECT_EQ(disk.VolLabel.substr(0, back.VolLabel.size()), back.VolLabel);
    // The label keeps at least 100 characters; it is shortened, not dropped, when the name is long
    // too.
    EXPECT_GE(back.VolLabel.size(), 100u);
    // The cut never leaves half an escape behind.
    EXPECT_TRUE(back.Name.size() <= 100 || back.Name.size() >= 105) << back.Name.size();

    // A short name keeps its whole text; only the long label gives way.
    disk.Name = "short";
    EXPECT_EQ(parseDiskLine(formatDiskLine(disk)).Name, "short");
}

// Only a damaged line can give an id that starts with a blank (a line such as
// "* id"); the rewritten line is trimmed on reading, so such input settles one
// rewrite later.
TEST(DiskListFormat, DamagedInputNeverBreaksAndSettlesOnRewrite)
{
    // The fixed inputs cover very long runs of one character, overflowing numbers, thousands of
    // commas and embedded NUL bytes.
    std::vector<std::string> inputs = {
        std::string(10000, 'x'),
        "id*" + std::string(10000, '*'),
        "[" + std::string(10000, '='),
        "id*n*l*" + std::string(10000, '9') + "*1*1*" + std::string(10000, '7') + "*",
        "id*n*l*1*1*1*" + std::string(5000, ','),
        std::string("\0*\0[\0", 5),
    };
    // A fixed seed makes the 200 random inputs the same on every run, so any failure repeats.
    std::mt19937 random(1234);
    for (int i = 0; i < 200; ++i) {
        std::string bytes(random() % 2000, '\0');
        for (char& c : bytes)
            c = "*[]=,\r\n 0123456789FLDabc\xC0\xFF"[random() % 25];
        inputs.push_back(std::move(bytes));
    }
    for (const auto& input : inputs) {
        // Two read-write passes come first, since a damaged id can need one rewrite to settle.
        // From then on, a further read and write must change nothing.
        std::string second = serializeDiskList(parseDiskList(serializeDiskList(parseDiskList(input))));
        EXPECT_EQ(serializeDiskList(parseDiskList(second)), second);
    }
}

TEST(DiskListFile, MissingFileIsCreatedAndNothingIsWrittenBeforeLoad)
{
    TempDir dir;
    DiskList list;
    // Saving a list that was never loaded is refused, and no file is created.
    EXPECT_EQ(saveDiskList(writerLock(dir.path()), list), SaveStatus::NotLoaded);
    EXPECT_FALSE(fs::exists(dir / kDiskListFileName));

    // Loading with the file missing succeeds, marks the list loaded and writes an empty file.
    EXPECT_EQ(loadDiskList(writerLock(dir.path()), list, false).status, LoadStatus::Loaded);
    EXPECT_TRUE(list.loaded);
    EXPECT_TRUE(list.disks.empty());
    EXPECT_EQ(readBytes(dir / kDiskListFileName), "");

    // Without a data folder there is nothing to lock, so nothing is written.
    EXPECT_FALSE(tryLockCatalogue(dir / "missing-folder").lock);
}

TEST(DiskListFile, FailedReloadKeepsTheList)
{
    TempDir dir;
    makeDiskFolders(dir.path(), {"aa"});
    writeBytes(dir / kDiskListFileName, "aa*A*L*1*1*1*\r\n");
    DiskList list;
    ASSERT_EQ(loadDiskList(writerLock(dir.path()), list, false).status, LoadStatus::Loaded);
    fs::remove(dir / kDiskListFileName);
    fs::create_directory(dir / kDiskListFileName); // exists, but cannot be read
    EXPECT_EQ(loadDiskList(writerLock(dir.path()), list, false).status, LoadStatus::ReadFailed);
    // The failed reload keeps the record from the first load instead of clearing the list.
    EXPECT_EQ(list.disks.size(), 1u);
}

TEST(DiskListFile, LoadSortsGroupsCleansAndSortsDisksThenSavesInTheSameForm)
{
    TempDir dir;
    makeDiskFolders(dir.path(), {"c1", "c2", "FLD1", "FLD2"});
    // The folder gone has no directory under the data folder, so the load drops it and reports its
    // id.
    writeBytes(dir / kDiskListFileName, cp(u"[музыка=3]\r\n[Zeta=9]\r\n[Архив 2004=12]\r\n[alpha=1]\r\n"
                                           u"c1*Альфа*A*1*1*1*3,\r\n"
                                           u"gone*Пропал*G*1*1*1*\r\n"
                                           u"FLD1*бета*/b*2*2*2*\r\n"
                                           u"c2*ёлка*E*1*1*1*\r\n"
                                           u"FLD2*Гамма*/g*2*2*2*12,\r\n"));
    DiskList list; // the direction flag is set at start
    LoadResult result = loadDiskList(writerLock(dir.path()), list, false);
    ASSERT_EQ(result.status, LoadStatus::Loaded);
    EXPECT_EQ(result.cleanup.removedDiskIds, std::vector<std::string>{"gone"});

    std::vector<std::string> groups;
    for (const auto& g : list.groups)
        groups.push_back(g.name);
    // Letter case ignored, Latin before Cyrillic.
    EXPECT_EQ(groups, (std::vector<std::string>{"alpha", "Zeta", cp(u"Архив 2004"), cp(u"музыка")}));
    // findGroupIndex returns a position in the sorted groups, so number 12 is at index 2; an
    // unknown number gives -1.
    EXPECT_EQ(findGroupIndex(list, 12), 2);
    EXPECT_EQ(findGroupIndex(list, 77), -1);

    ASSERT_EQ(saveDiskList(writerLock(dir.path()), list), SaveStatus::Saved);
    // ёлка is written before Альфа in this Z to A order, so the comparison is not a plain byte
    // comparison. Гамма before бета shows that case is ignored.
    EXPECT_EQ(readBytes(dir / kDiskListFileName), cp(u"[alpha=1]\r\n[Zeta=9]\r\n[Архив 2004=12]\r\n[музыка=3]\r\n"
                                                     u"FLD2*Гамма*/g*2*2*2*12,*\r\n"
                                                     u"FLD1*бета*/b*2*2*2**\r\n"
                                                     u"c2*ёлка*E*1*1*1**\r\n"
                                                     u"c1*Альфа*A*1*1*1*3,*\r\n"));
}

TEST(DiskListOrder, TheTwoOrdersFollowTheDirectionFlag)
{
    DiskList list;
    // Appends a record with only its name and kind set; the mixed order makes the sort do real
    // work.
    auto add = [&](const char16_t* name, std::int32_t kind) {
        list.disks.push_back(std::make_unique<TCDInfo>());
        list.disks.back()->Name = cp(name);
        list.disks.back()->Kind = kind;
    };
    add(u"ёлка", kDiscKind);
    add(u"Бета", kFolderKind);
    add(u"альфа", kDiscKind);
    add(u"ГАММА", kDiscKind);
    add(u"Альфа", kFolderKind);

    const std::vector<std::string> foldersAZ = {cp(u"Альфа"), cp(u"Бета")};
    const std::vector<std::string> discsAZ = {cp(u"альфа"), cp(u"ГАММА"), cp(u"ёлка")};
    auto reversed = [](std::vector<std::string> v) {
        std::reverse(v.begin(), v.end());
        return v;
    };
    auto joined = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    // Flag set: the view shows folders A to Z, then discs A to Z; the file gets both Z to A.
    sortDiskList(list.disks, true);
    // Among the discs, альфа, ГАММА and ёлка sort ignoring case, so the Z to A order reverses that
    // sequence.
    EXPECT_EQ(namesOf(list.disks), joined(reversed(foldersAZ), reversed(discsAZ)));
    list.sortFlag = true;
    EXPECT_EQ(namesOf(listViewRows(list, kAllDisksGroup)), joined(foldersAZ, discsAZ));

    // Flag clear: discs before folders, A to Z; the view is the exact reverse.
    sortDiskList(list.disks, false);
    EXPECT_EQ(namesOf(list.disks), joined(discsAZ, foldersAZ));
    list.sortFlag = false;
    EXPECT_EQ(namesOf(listViewRows(list, kAllDisksGroup)), joined(reversed(discsAZ), reversed(foldersAZ)));
}

TEST(DiskListGroups, MembershipAndJoining)
{
    TCDInfo disk;
    disk.Groups = parseGroupSlots("3,5,");
    // Here 0 reports membership and -1 does not, though neither is in the slots; 3 and 5 are in
    // the slots, 4 is not.
    const std::pair<std::int32_t, bool> membership[] = {{0, true}, {-1, false}, {3, true}, {5, true}, {4, false}};
    for (auto [number, member] : membership)
        EXPECT_EQ(isGroupMember(disk, number), member) << number;

    DiskList list;
    list.disks.push_back(std::make_unique<TCDInfo>(disk));
    list.disks.push_back(std::make_unique<TCDInfo>());
    // The group view keeps only the member record, the all-disks view keeps both and the no-disks
    // view keeps none.
    EXPECT_EQ(listViewRows(list, 3).size(), 1u);
    EXPECT_EQ(listViewRows(list, kAllDisksGroup).size(), 2u);
    EXPECT_TRUE(listViewRows(list, kNoDisksGroup).empty());

    disk.Groups[0] = kFreeGroupSlot;
    EXPECT_TRUE(joinGroup(disk, 7)); // first free slot
    EXPECT_EQ(disk.Groups[0], 7);
    // Joining a group already held, or group 0, reports false.
    EXPECT_FALSE(joinGroup(disk, 5));
    EXPECT_FALSE(joinGroup(disk, 0));

    TCDInfo full;
    for (int i = 0; i < 20; ++i)
        full.Groups[i] = i + 1;
    // With all 20 slots taken, the array grows by a block of 20 and the number goes into slot 20,
    // the first new slot.
    EXPECT_TRUE(joinGroup(full, 99));
    EXPECT_EQ(full.Groups.size(), 40u);
    EXPECT_EQ(full.Groups[20], 99);
    EXPECT_EQ(full.Groups[21], kFreeGroupSlot);
}

TEST(DiskListLookups, ByIdExactlyAndByLabelIgnoringCase)
{
    DiskList list;
    for (auto [id, label] : {std::pair{"1a2b", u"Мой Диск"}, std::pair{"FLD1", u"/home/Фото"}}) {
        list.disks.push_back(std::make_unique<TCDInfo>());
        list.disks.back()->DiskId = id;
        list.disks.back()->VolLabel = cp(label);
    }
    // Id lookup compares exactly, so 1A2B misses. Label lookup ignores case in Cyrillic as well as
    // Latin, but it needs the whole label, so /home alone finds nothing.
    EXPECT_EQ(findDiskById(list, "1a2b"), list.disks[0].get());
    EXPECT_EQ(findDiskById(list, "1A2B"), nullptr);
    EXPECT_EQ(findDiskByVolLabel(list, cp(u"МОЙ ДИСК")), list.disks[0].get());
    EXPECT_EQ(findDiskByVolLabel(list, cp(u"/HOME/фото")), list.disks[1].get());
    EXPECT_EQ(findDiskByVolLabel(list, "/home"), nullptr);
}

TEST(DiskListEdit, RenameSortsAndSavesOnlyOnChange)
{
    TempDir dir;
    makeDiskFolders(dir.path(), {"a1", "b2"});
    writeBytes(dir / kDiskListFileName, "a1*Alpha*L*1*1*1*\r\nb2*Beta*L*1*1*1*\r\n");
    DiskList list;
    list.sortFlag = false;
    ASSERT_EQ(loadDiskList(writerLock(dir.path()), list, false).status, LoadStatus::Loaded);
    // The reference points at the list's own record, which the rename below changes in place.
    TCDInfo& alpha = *findDiskById(list, "a1");

    writeBytes(dir / kDiskListFileName, "untouched");
    // Renaming to the same text reports Unchanged and leaves the file alone, as the surviving
    // placeholder contents show.
    EXPECT_EQ(renameDisk(writerLock(dir.path()), list, alpha, u"Alpha"), RenameStatus::Unchanged);
    EXPECT_EQ(readBytes(dir / kDiskListFileName), "untouched");

    EXPECT_EQ(renameDisk(writerLock(dir.path()), list, alpha, u"Zoo*[x]"), RenameStatus::Renamed);
    // The new name sorts last, so the record moves to position 1, yet the reference still points
    // at it. The sort moves owning pointers, not the records.
    EXPECT_EQ(list.disks[1].get(), &alpha); // re-sorted, record kept in place
    EXPECT_EQ(text::displayText(alpha.Name), QString("Zoo*[x]"));
    // The saved line escapes * and [ as <2A> and <5B> but writes ] unchanged.
    EXPECT_EQ(readBytes(dir / kDiskListFileName), "b2*Beta*L*1*1*1**\r\na1*Zoo<2A><5B>x]*L*1*1*1**\r\n");
}

TEST(DiskListEdit, DeletingTheOnlyDiskLeavesTheGroupLines)
{
    TempDir dir;
    makeDiskFolders(dir.path(), {"1a2b"});
    writeBytes(dir / "CD1a2b" / "descr.fld", "d");
    writeBytes(dir / "disks.fld", "info");
    writeBytes(dir / kDiskListFileName, "[Music=3]\r\n1a2b*Disc*L*1*1*1*3,\r\n");
    DiskList list;
    ASSERT_EQ(loadDiskList(writerLock(dir.path()), list, false).status, LoadStatus::Loaded);

    // An unknown id reports NotFound. The real delete removes the record, its CD folder with
    // everything in it, and its line. The group line and disks.fld stay as they were.
    EXPECT_EQ(deleteDisk(writerLock(dir.path()), list, "zzzz").status, DeleteStatus::NotFound);
    EXPECT_EQ(deleteDisk(writerLock(dir.path()), list, "1a2b").status, DeleteStatus::Deleted);
    EXPECT_TRUE(list.disks.empty());
    EXPECT_TRUE(listViewRows(list, kAllDisksGroup).empty());
    EXPECT_FALSE(fs::exists(dir / "CD1a2b"));
    EXPECT_EQ(readBytes(dir / kDiskListFileName), "[Music=3]\r\n");
    EXPECT_EQ(readBytes(dir / "disks.fld"), "info");
}

TEST(DiskListEdit, DuplicateIdsLoadOnceAndTheNextSaveWritesThemOnce)
{
    TempDir dir;
    makeDiskFolders(dir.path(), {"dup", "other"});
    writeBytes(dir / kDiskListFileName, "dup*One*L*1*1*1*\r\nother*Two*L*1*1*1*\r\ndup*Three*L*1*1*1*\r\n");
    DiskList list;
    list.sortFlag = false;
    ASSERT_EQ(loadDiskList(writerLock(dir.path()), list, false).status, LoadStatus::Loaded);
    // Only the first line of the repeated id is kept, so the record named Three is dropped.
    ASSERT_EQ(namesOf(list.disks), (std::vector<std::string>{"One", "Two"}));
    ASSERT_EQ(saveDiskList(writerLock(dir.path()), list), SaveStatus::Saved);
    EXPECT_EQ(readBytes(dir / kDiskListFileName), "dup*One*L*1*1*1**\r\nother*Two*L*1*1*1**\r\n");
    // Deleting dup removes the one record left for it, and the other disk's folder and listing
    // stay.
    EXPECT_EQ(deleteDisk(writerLock(dir.path()), list, "dup").status, DeleteStatus::Deleted);
    EXPECT_EQ(namesOf(list.disks), (std::vector<std::string>{"Two"}));
    EXPECT_TRUE(fs::exists(dir / "CDother" / "Files.Lst"));
}
