/*
 * Checks how the themes tree file is read and written. parseThemesTree turns CP1251 text into a
 * ThemesTree: each "[Tree-N]" node line may be followed by a "[FileItem]" list id and a
 * "[FolderSize]" line of six numbers. formatThemesTree turns a tree back into text. loadThemesTree
 * and saveThemesTree do the same through kTreeFileName in a directory, saving under a writer lock.
 * describe flattens a tree into one line per node, so whole trees compare as strings.
 */
#include "catalogue/tree_file.h"

#include "support/temp_dir.h"
#include "support/writer_lock.h"
#include "text/codepage.h"

#include <QString>

#include <gtest/gtest.h>

using namespace verolith;
using namespace verolith::catalogue;
using testsupport::TempDir;

namespace {

// Expected texts are built as CP1251 bytes, the encoding the parser reads and the formatter
// writes, so Cyrillic captions compare byte for byte.
std::string cp1251(const char* utf8) { return text::toCp1251(QString::fromUtf8(utf8)); }

// One node per line: level, kind, disk id, path, caption, list id and the six numbers.
std::string describe(const ThemesTree& tree)
{
    std::string out;
    tree.forEach([&](ThemesNode& n) {
        const TNodeInfo& i = n.info;
        out += std::to_string(n.level()) + " " + i.Kind + " [" + i.DiskId + "] [" + i.Path + "] [" + n.caption + "] "
               + std::to_string(i.ListId) + " " + std::to_string(i.Size) + "," + std::to_string(i.OwnSize) + ","
               + std::to_string(i.OwnCount) + "," + std::to_string(i.FileCount) + "," + std::to_string(i.ListOffset)
               + "," + std::to_string(i.Number) + "\n";
    });
    return out;
}

// A disk-name lookup that knows no disk; link lines read with it keep the caption written in the
// file.
std::string noDisk(std::string_view) { return {}; }

} // namespace

TEST(TreeFile, TheSixLineExampleReadsAndWritesBackIdentical)
{
    // The six numbers of "[FolderSize]" go to Size, OwnSize, OwnCount, FileCount, ListOffset and
    // Number, in the order describe prints them. For the link, "40960,0,0,12,130,7" gives
    // ListOffset 130 and Number 7. A "[FileItem]" of -1 marks a node without a stored list.
    const std::string example = cp1251("[Tree-0]F***Фильмы\r\n"
                                       "[FileItem]-1\r\n"
                                       "[FolderSize]40960,0,0,12,-1,-1\r\n"
                                       "[Tree-1]L*3a2f1c0e*video\\2004*2004\r\n"
                                       "[FileItem]-1\r\n"
                                       "[FolderSize]40960,0,0,12,130,7\r\n");
    ThemesTree tree = parseThemesTree(example, TreeDetail::Full, noDisk);
    ASSERT_EQ(tree.roots.size(), 1u);
    ASSERT_EQ(tree.roots[0]->children.size(), 1u);
    const ThemesNode& link = *tree.roots[0]->children[0];
    EXPECT_EQ(link.info.Parent, &tree.roots[0]->info);
    EXPECT_EQ(link.info.ListOffset, 130);
    EXPECT_EQ(link.info.Number, 7);
    // Formatting writes back the same bytes, CRLF endings and -1 fields included.
    EXPECT_EQ(formatThemesTree(tree), example);
}

TEST(TreeFile, LoadingDamagedAndUnusualFiles)
{
    struct Case {
        const char* name;
        std::string file;
        std::string expected; // describe() of the loaded tree
    };
    // After the "[Tree-0]" tag 255 characters are kept: four for "F***" and 251 of the caption.
    // The leading spaces are dropped as well.
    const std::string longCaption(300, 'x');
    // In the first case, "[Tree-2]" under a level-0 node has no level-1 parent, so it and its
    // "[FileItem]" and "[FolderSize]" lines vanish and b attaches to a. In "E:\\x\\" the trailing
    // backslash is dropped from the path. "[Tree-x]" reads as level 0, "abc" as list id 0, and
    // "1k,,7,-3,?,?" as 0,0,7,0,0,-1.
    const Case cases[] = {
        {"a level skipping by two drops the node and the lines that follow it",
         "[Tree-0]F***a\r\n[FileItem]-1\r\n[FolderSize]0,0,0,0,-1,-1\r\n"
         "[Tree-2]F***lost\r\n[FileItem]300\r\n[FolderSize]5,5,1,1,-1,-1\r\n"
         "[Tree-1]F***b\r\n[FileItem]-1\r\n[FolderSize]0,0,0,0,-1,-1\r\n",
         "0 F [] [] [a] -1 0,0,0,0,-1,-1\n"
         "1 F [] [] [b] -1 0,0,0,0,-1,-1\n"},
        {"a shallower level climbs to that level's parent",
         "[Tree-0]F***a\r\n[Tree-1]F***b\r\n[Tree-2]L*d1*E:\\x\\*x\r\n[Tree-1]F***c\r\n[Tree-0]F***e\r\n",
         "0 F [] [] [a] -1 0,0,0,0,-1,-1\n"
         "1 F [] [] [b] -1 0,0,0,0,-1,-1\n"
         "2 L [d1] [E:\\x] [x] -1 0,0,0,0,-1,-1\n"
         "1 F [] [] [c] -1 0,0,0,0,-1,-1\n"
         "0 F [] [] [e] -1 0,0,0,0,-1,-1\n"},
        {"unparsable numbers read as 0, the file number as -1",
         "[Tree-x]F***a\r\n[FileItem]abc\r\n[FolderSize]1k,,7,-3,?,?\r\n", "0 F [] [] [a] 0 0,0,7,0,0,-1\n"},
        {"a line over 255 characters is cut after the tag", "  [Tree-0]F***" + longCaption + "  \r\n",
         "0 F [] [] [" + std::string(251, 'x') + "] -1 0,0,0,0,-1,-1\n"},
        {"a caption keeps its stars; a node line without fields has only a kind", "[Tree-0]F***a*b\r\n[Tree-0]P\r\n",
         "0 F [] [] [a*b] -1 0,0,0,0,-1,-1\n"
         "0 P [] [] [] -1 0,0,0,0,-1,-1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThemesTree tree = parseThemesTree(c.file, TreeDetail::Full, noDisk);
        EXPECT_EQ(describe(tree), c.expected);
    }
}

TEST(TreeFile, DiskLinksShowTheDisksCurrentName)
{
    const std::string file = "[Tree-0]D*d1*E:*old\r\n[Tree-0]D*gone*E:*old\r\n";
    // Only the id d1 has a name; "gone" is a disk id the lookup no longer knows.
    auto name = [](std::string_view id) { return id == "d1" ? std::string("Диск") : std::string(); };
    ThemesTree tree = parseThemesTree(file, TreeDetail::Full, name);
    ASSERT_EQ(tree.roots.size(), 2u);
    EXPECT_EQ(tree.roots[0]->caption, "Диск");
    EXPECT_EQ(tree.roots[1]->caption, ""); // the disk was deleted: no caption, no crash
    EXPECT_EQ(tree.roots[1]->info.DiskId, "gone");
}

TEST(TreeFile, TheStructureAloneKeepsNoNumbers)
{
    ThemesTree tree = parseThemesTree("[Tree-0]F***a\r\n[FileItem]1207\r\n[FolderSize]1,2,3,4,5,6\r\n",
                                      TreeDetail::Structure, noDisk);
    // The "[FileItem]" and "[FolderSize]" values are skipped, so the node keeps the defaults: list
    // id -1, zero sizes and counts, and -1 for offset and number.
    EXPECT_EQ(describe(tree), "0 F [] [] [a] -1 0,0,0,0,-1,-1\n");
}

TEST(TreeFile, AMissingFileIsCreatedEmptyOnlyWhenAsked)
{
    TempDir dir;
    auto read = loadThemesTree(dir.path(), TreeDetail::Full, noDisk, false);
    EXPECT_EQ(read.status, TreeFileStatus::Missing);
    EXPECT_FALSE(std::filesystem::exists(dir / kTreeFileName));

    // With the create flag the missing file is written as zero bytes and the tree starts with no
    // roots.
    auto created = loadThemesTree(dir.path(), TreeDetail::Full, noDisk, true);
    EXPECT_EQ(created.status, TreeFileStatus::Created);
    EXPECT_TRUE(created.tree.roots.empty());
    EXPECT_EQ(std::filesystem::file_size(dir / kTreeFileName), 0u);
}

TEST(TreeFile, SaveAndReloadOfThreeLevels)
{
    TempDir dir;
    ThemesTree tree;
    ThemesNode* top = tree.append(nullptr, makeNode('F', cp1251("Музыка")));
    top->info.ListId = 1207;
    ThemesNode* mid = tree.append(top, makeNode('P', "pack.zip"));
    mid->info.Path = "soft\\pack.zip|";
    // A size above four billion needs the 64-bit field to survive the round trip.
    mid->info.Size = 5'000'000'000LL;
    mid->info.FileCount = 3;
    ThemesNode* leaf = tree.append(mid, makeNode('F', "bin"));
    leaf->info.OwnCount = 2;
    leaf->info.OwnSize = 10;
    ThemesNode* link = tree.append(top, makeNode('A', "a.zip"));
    link->info.DiskId = "5a1f00c2";
    link->info.Path = "E:\\docs\\a.zip|";
    link->info.ListOffset = 70;
    link->info.Number = 4;
    tree.append(nullptr, makeNode('F', "second"));

    auto lock = testsupport::writerLock(dir.path());
    ASSERT_TRUE(saveThemesTree(lock, tree));
    auto load = loadThemesTree(dir.path(), TreeDetail::Full, noDisk, true);
    ASSERT_EQ(load.status, TreeFileStatus::Loaded);
    EXPECT_EQ(describe(load.tree), describe(tree));
    // The file on disk holds exactly what formatThemesTree produces for the reloaded tree.
    EXPECT_EQ(formatThemesTree(load.tree), testsupport::readBytes(dir / kTreeFileName));
}

TEST(TreeFile, AFailedSaveLeavesThePreviousTreeReadable)
{
    TempDir dir;
    auto lock = testsupport::writerLock(dir.path());
    ThemesTree tree;
    tree.append(nullptr, makeNode('F', "kept"));
    ASSERT_TRUE(saveThemesTree(lock, tree));
    const std::string before = testsupport::readBytes(dir / kTreeFileName);

    // The temporary file cannot be made: the write fails before the old file is touched.
    std::filesystem::create_directory(dir / (std::string(kTreeFileName) + ".tmp~"));
    // The second root makes the new tree differ from the saved one, so unchanged bytes show the
    // old file was left alone.
    tree.append(nullptr, makeNode('F', "new"));
    store::WriteError error;
    EXPECT_FALSE(saveThemesTree(lock, tree, &error));
    EXPECT_TRUE(error);
    EXPECT_EQ(testsupport::readBytes(dir / kTreeFileName), before);
}
