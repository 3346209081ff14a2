// Archives as folders of a listing: the member tree and the whole listArchive path.

#include "archive/archive_kind.h"
#include "archive/archive_tree.h"
#include "archive/list_archive.h"

#include "archive_fixtures.h"
#include "store/listing_format.h"
#include "support/temp_dir.h"
#include "text/datetime.h"

#include <gtest/gtest.h>

using namespace verolith::archive;
using namespace verolith::archivetest;
using verolith::testsupport::TempDir;
using verolith::testsupport::writeBytes;
using Type = ArchiveTreeLine::Type;

namespace {

// Dereferences the parse result, so every text passed must be a valid date.
double date(const char* text) { return *verolith::text::parseDateTime(text); }

// Each member gets the given name and unpacked size and the same time, 15.01.2004 9:00:00.
ArchiveMembers members(std::initializer_list<std::pair<const char*, std::int64_t>> list)
{
    ArchiveMembers out;
    for (auto [name, size] : list) {
        TArcInfoItem item;
        item.FileName = name;
        item.UnpSize = size;
        item.FileTime = date("15.01.2004 9:00:00");
        out.push_back(item);
    }
    return out;
}

// The lines as the finished listing holds them.
std::string listing(const ArchiveTree& tree)
{
    // Folder lines are written with their level and file lines without one.
    std::string out;
    for (const auto& line : tree.lines) {
        if (line.type == Type::ArchiveFolder)
            verolith::store::appendArchiveFolderLine(out, line.level, line.name, line.date, line.size);
        else if (line.type == Type::Folder)
            verolith::store::appendFolderLine(out, line.level, line.name, line.date, line.size);
        else
            verolith::store::appendFileLine(out, line.name, line.size, line.date);
    }
    return out;
}

// The archive file's own name, size 1500 and date, which become the first, archive-folder line.
const ArchiveFileFacts kPack{"pack.zip", 1500, date("01.02.2004 10:15:00"), 1};

} // namespace

TEST(ArchiveTree, ListingExampleByteForByte)
{
    auto list = members({{"a.txt", 3000}});
    ArchiveTree tree = addArchiveTree(list, kZipArchive, kPack);
    EXPECT_EQ(listing(tree), "2\\pack.zip|*01.02.2004 10:15:00*1500\r\n"
                             "a.txt*3000*15.01.2004 9:00:00\r\n");
    EXPECT_EQ(tree.memberCount, 1);
    // addArchiveTree consumes the member list, leaving it empty.
    EXPECT_TRUE(list.empty());
}

TEST(ArchiveTree, FilesFirstThenFoldersNamedByTheirOwnName)
{
    auto list = members({{"docs/", 0},
                         {"docs/readme.txt", 10},
                         {"docs/sub/deep.txt", 7},
                         {"top.txt", 1},
                         {"DOCS/other.txt", 5},
                         {"SETUP\\DATA\\A.BIN", 100}});
    ArchiveTree tree = addArchiveTree(list, kZipArchive, kPack);
    std::vector<std::tuple<Type, int, std::string, std::int64_t>> lines;
    for (const auto& l : tree.lines)
        lines.emplace_back(l.type, l.type == Type::File ? 0 : l.level, l.name, l.size);
    // docs totals 22 = 10 + 5 + 7 because DOCS/other.txt joins it; SETUP and DATA each total 100;
    // top-level files come before the folders.
    const std::vector<std::tuple<Type, int, std::string, std::int64_t>> expected = {
        {Type::ArchiveFolder, 2, "pack.zip", 1500},
        {Type::File, 0, "top.txt", 1},
        {Type::Folder, 3, "docs", 22}, // letters of the prefix compare without case
        {Type::File, 0, "readme.txt", 10},
        {Type::File, 0, "other.txt", 5},
        {Type::Folder, 4, "sub", 7},
        {Type::File, 0, "deep.txt", 7},
        {Type::Folder, 3, "SETUP", 100},
        {Type::Folder, 4, "DATA", 100},
        {Type::File, 0, "A.BIN", 100},
    };
    EXPECT_EQ(lines, expected);
    // The folder entry "docs/" counts as a member but adds no file.
    EXPECT_EQ(tree.memberCount, 6);
    // lines[5] is the folder sub, which takes its member's date.
    EXPECT_EQ(tree.lines[5].date, date("15.01.2004 9:00:00"));
    EXPECT_EQ(tree.lines[6].memberPath, "docs/sub/deep.txt");
}

TEST(ArchiveTree, BackslashWinsOverAnEarlierSlash)
{
    auto list = members({{"a/b\\c.txt", 1}});
    ArchiveTree tree = addArchiveTree(list, kRarArchive, kPack);
    // Three lines: the archive folder, the folder b and the file.
    ASSERT_EQ(tree.lines.size(), 3u);
    EXPECT_EQ(tree.lines[1].name, "b"); // the folder "a/b\" by its last component
    EXPECT_EQ(tree.lines[2].name, "c.txt");
}

TEST(ListArchive, DispatchBySampleAndKind)
{
    TempDir dir;
    const std::string zip = buildZip({{"in.txt", "zip"}});
    const std::string rar = buildRar4({{"r.txt", "rar"}});
    struct Case {
        const char* name;
        std::string bytes;
        int kind;
        int found; // kNotArchive: not listed
    } cases[] = {
        {"plain.zip", zip, kZipArchive, kZipArchive},
        {"stub.exe", std::string(40000, 'M') + zip, kSfxArchive, kZipArchive},
        {"late.exe", std::string(96000, 'M') + zip, kSfxArchive, kNotArchive},
        {"both.exe", std::string(1000, 'M') + rar + zip, kSfxArchive, kRarArchive},
        {"wrong.rar", zip, kRarArchive, kNotArchive},
        {"empty.zip", "PK\x05\x06" + std::string(18, '\0'), kZipArchive, kNotArchive},
    };
    // A 40000-byte stub before the ZIP is still found but a 96000-byte one is not, a RAR ahead of
    // the ZIP wins, and ZIP bytes under the RAR kind or a bare end record with no members are not
    // listed.
    for (const Case& c : cases) {
        writeBytes(dir / c.name, c.bytes);
        int kind = c.kind;
        ArchiveTree tree;
        // kind goes in as the extension's kind, kSfxArchive for the .exe cases, and comes back as
        // the kind actually found.
        bool listed = listArchive(dir / c.name, kind, {c.name, 1, 0, 0}, tree);
        EXPECT_EQ(listed, c.found != kNotArchive) << c.name;
        if (listed) {
            EXPECT_EQ(kind, c.found) << c.name;
            EXPECT_EQ(tree.kind, c.found) << c.name;
            // Two lines: the archive folder and its single member.
            EXPECT_EQ(tree.lines.size(), 2u) << c.name;
        }
    }
    int kind = kZipArchive;
    ArchiveTree tree;
    // A missing file is reported as not listed.
    EXPECT_FALSE(listArchive(dir / "missing.zip", kind, {}, tree));
}
