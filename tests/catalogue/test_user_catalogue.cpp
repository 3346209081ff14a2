/*
 * Checks UserCatalogue, the editable themes tree, on a CatalogueFixture that holds a scanned disk,
 * its folders and a writer lock. Disk folders are added either as links or as copies. Links are L,
 * A and D nodes carrying a disk id and path, whose files are read from the disk's listing. Copies
 * are F and P nodes whose files are stored as lists in slots under "Files", and search results are
 * always copied. Each accepted change is written to the tree file at once, while refused,
 * cancelled or failed changes leave tree, file and slots as they were.
 */
#include "catalogue/search_source.h"
#include "catalogue/user_catalogue.h"
#include "search/search_fixture.h"
#include "store/slot_container.h"

#include "catalogue_fixture.h"

#include <gtest/gtest.h>

using namespace verolith;
using namespace verolith::catalogue;
using testsupport::answer;
using testsupport::CatalogueFixture;

namespace {

// Joins path, name and number into one string, so both where a file lies and its number are
// checked at once.
std::vector<std::string> names(const std::vector<TFileInfo>& files)
{
    std::vector<std::string> out;
    for (const auto& f : files)
        out.push_back(f.Path + "|" + f.Name + "#" + std::to_string(f.Number));
    return out;
}

// kind + caption of every node, indented by level.
std::string shape(const ThemesTree& tree)
{
    std::string out;
    tree.forEach([&](ThemesNode& n) { out += std::string(n.level() * 2, ' ') + n.kind() + " " + n.caption + "\n"; });
    return out;
}

// Counts the lists now stored: in these tests each copied node that has files takes one slot, and
// replacing or deleting a list frees it.
int usedSlots(const CatalogueFixture& f)
{
    int used = 0;
    for (const auto& m : store::loadFldMonitor(f.dir / "Files"))
        used += m.Used;
    return used;
}

} // namespace

TEST(UserCatalogue, AFolderDroppedAsALinkBringsItsWholeSubtreeAsLinks)
{
    CatalogueFixture f;
    ThemesNode& films = f.topFolder("films");
    int asked = 0;
    auto result = f.catalogue.addFromDisk(f.lock, films, f.folders({&f.folder("DOCS"), &f.folder("E:")}),
                                          answer(FolderAddKind::Link, &asked));
    ASSERT_TRUE(result.done());
    EXPECT_EQ(asked, 1); // once per drop
    // Dropping the root "E:" gives a D node captioned with the disk's name. Each dropped folder
    // brings its subfolders as L nodes and its archive as an A node.
    EXPECT_EQ(shape(f.catalogue.tree()), "F films\n"
                                         "  L DOCS\n"
                                         "    L SUB\n"
                                         "    A pack.zip\n"
                                         "  D Documents\n"
                                         "    L DOCS\n"
                                         "      L SUB\n"
                                         "      A pack.zip\n");
    ThemesNode& docs = *films.children[0];
    EXPECT_EQ(docs.info.DiskId, f.diskId);
    EXPECT_EQ(docs.info.Path, "E:\\DOCS");
    // Link paths are full paths on the disk, and an archive's path ends with "|".
    EXPECT_EQ(docs.children[1]->info.Path, "E:\\DOCS\\pack.zip|");
    EXPECT_EQ(names(f.catalogue.filesOf(docs)), std::vector<std::string>{"\\E:\\DOCS|readme.txt#3"});
    EXPECT_EQ(names(f.catalogue.filesOf(*docs.children[1])), std::vector<std::string>{"\\E:\\DOCS\\pack.zip||a.txt#7"});
    EXPECT_EQ(docs.children[1]->info.Number, 6); // the position is cached once resolved
    // Links keep no stored list; the folder's totals are its links' sizes and counts.
    EXPECT_EQ(usedSlots(f), 0);
    EXPECT_EQ(films.info.FileCount, 1u + 0u); // DOCS holds one file, the root none
    EXPECT_EQ(films.info.Size, 1755 + 1750);

    // What was saved reads back as the same tree, resolved positions included.
    ASSERT_TRUE(f.catalogue.save(f.lock));
    // The lookup gives the D node the same caption it had, so the formatted trees can match
    // exactly.
    UserCatalogue again(f.dir.path(), [&](std::string_view) { return f.diskName; });
    again.load();
    EXPECT_EQ(formatThemesTree(again.tree()), formatThemesTree(f.catalogue.tree()));
    EXPECT_EQ(again.tree().roots[0]->children[0]->children[1]->info.Number, 6);
}

TEST(UserCatalogue, AFolderDroppedAsACopyStoresEveryRecordOfItsSubtree)
{
    CatalogueFixture f;
    ThemesNode& top = f.topFolder("top");
    ASSERT_TRUE(
        f.catalogue.addFromDisk(f.lock, top, f.folders({&f.folder("DOCS")}), answer(FolderAddKind::Copy)).done());
    // A copy turns folders into ordinary F nodes and the archive into a P node.
    EXPECT_EQ(shape(f.catalogue.tree()), "F top\n  F DOCS\n    F SUB\n    P pack.zip\n");
    ThemesNode& docs = *top.children[0];
    EXPECT_TRUE(docs.info.DiskId.empty());
    // Paths in a copy start at the dropped folder and end with a backslash.
    EXPECT_EQ(names(f.catalogue.filesOf(docs)), std::vector<std::string>{"DOCS\\|readme.txt#3"});
    EXPECT_EQ(names(f.catalogue.filesOf(*docs.children[1])), std::vector<std::string>{"DOCS\\pack.zip\\|a.txt#7"});
    // The copied nodes carry no disk id, but each stored file row keeps its own.
    EXPECT_EQ(f.catalogue.filesOf(docs)[0].DiskId, f.diskId);
    // Three lists are stored, because DOCS, SUB and pack.zip each hold files.
    EXPECT_EQ(usedSlots(f), 3);
    EXPECT_EQ(docs.info.FileCount, 3u);
    EXPECT_EQ(top.info.Size, 250 + 5 + 1500);
}

TEST(UserCatalogue, AddingTheSameFilesTwiceKeepsTheCountsRight)
{
    CatalogueFixture f;
    ThemesNode& top = f.topFolder("top");
    // With no folder rows no link-or-copy question comes up, so an empty answer is passed.
    catalogue::DiskSelection rows = f.folders({});
    rows.folder = &f.folder("DOCS");
    rows.files = {&f.disk.tree.files[0]};
    for (std::uint32_t round = 1; round <= 2; ++round) {
        ASSERT_TRUE(f.catalogue.addFromDisk(f.lock, top, rows, {}).done());
        auto stored = readStoredList(f.dir.path(), top.info.ListId);
        // The same file added again is stored again. After round two the list holds two rows and
        // OwnSize is 500, yet still one slot is used.
        EXPECT_EQ(top.info.OwnCount, stored.size());
        EXPECT_EQ(top.info.OwnCount, round);
        EXPECT_EQ(top.info.OwnSize, 250 * round);
        EXPECT_EQ(top.info.FileCount, round);
        EXPECT_EQ(usedSlots(f), 1); // the replaced list's slot was freed
    }
}

TEST(UserCatalogue, MovesAtTheirBoundariesDoNothing)
{
    struct Case {
        const char* node;
        MoveDirection direction;
        bool moves;
        const char* after;
    };
    // a(F){a1 a2} b(L link) c(F)
    const Case cases[] = {
        {"a", MoveDirection::Up, false, ""},
        {"c", MoveDirection::Down, false, ""},
        {"a", MoveDirection::Left, false, ""},
        {"a1", MoveDirection::Up, false, ""},
        {"a2", MoveDirection::Down, false, ""},
        {"c", MoveDirection::Right, false, ""}, // its previous sibling is a link
        {"b", MoveDirection::Right, true, "F a\n  F a1\n  F a2\n  L b\nF c\n"},
        {"a2", MoveDirection::Left, true, "F a\n  F a1\nF a2\nL b\nF c\n"},
        {"a2", MoveDirection::Up, true, "F a\n  F a2\n  F a1\nL b\nF c\n"},
        {"b", MoveDirection::Up, true, "L b\nF a\n  F a1\n  F a2\nF c\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + std::to_string(static_cast<int>(c.direction)));
        // Each case gets a fresh fixture. a gets a2 then a1, and sorting puts a1 first. b is a
        // root link appended straight to the tree, and c is added as b's next sibling.
        CatalogueFixture f;
        ThemesNode& a = f.topFolder("a");
        f.catalogue.addFolder(f.lock, &a, true, "a2");
        f.catalogue.addFolder(f.lock, &a, true, "a1");
        ASSERT_TRUE(f.catalogue.sort(f.lock, a).done());
        ThemesTree& tree = f.catalogue.tree();
        ThemesNode* b = tree.append(nullptr, makeNode('L', "b"));
        b->info.DiskId = f.diskId;
        f.catalogue.addFolder(f.lock, b, false, "c");
        const std::string before = shape(tree);
        const std::string fileBefore = f.treeFile();

        ThemesNode* node = nullptr;
        // Captions are unique in this tree, so the match is the node named by the case.
        tree.forEach([&](ThemesNode& n) {
            if (n.caption == c.node)
                node = &n;
        });
        // Right makes a node the last child of its previous sibling, which must be a folder. Left
        // puts a node right after its parent. Up and Down swap it with a sibling and stop at the
        // ends.
        auto result = f.catalogue.move(f.lock, *node, c.direction);
        EXPECT_EQ(result.done(), c.moves);
        EXPECT_EQ(shape(tree), c.moves ? std::string(c.after) : before);
        EXPECT_EQ(f.treeFile(), c.moves ? formatThemesTree(tree) : fileBefore); // written at once
    }
}

TEST(UserCatalogue, DraggingANodeInsideTheTree)
{
    CatalogueFixture f;
    ThemesNode& a = f.topFolder("a");
    ThemesNode& b = f.topFolder("b");
    ThemesNode& c = f.topFolder("c");
    ASSERT_TRUE(f.catalogue.dropNode(f.lock, c, a, false).done()); // on the item: its last child
    EXPECT_EQ(shape(f.catalogue.tree()), "F a\n  F c\nF b\n");
    ASSERT_TRUE(f.catalogue.dropNode(f.lock, b, c, true).done()); // on its indent: before it
    EXPECT_EQ(shape(f.catalogue.tree()), "F a\n  F b\n  F c\n");
    EXPECT_FALSE(f.catalogue.dropNode(f.lock, a, c, false).done()); // not into itself
    // The link is appended without saving, so the file lacks "link" until some accepted change
    // writes the tree.
    ThemesNode* link = f.catalogue.tree().append(nullptr, makeNode('L', "link"));
    EXPECT_FALSE(f.catalogue.dropNode(f.lock, b, *link, false).done()); // only onto folders
    EXPECT_EQ(f.treeFile().find("link"), std::string::npos);            // refused drops write nothing
}

TEST(UserCatalogue, ResortingByAColumnOrdersOnlyTheLinksOfLinks)
{
    ThemesTree tree;
    ThemesNode* folder = tree.append(nullptr, makeNode('F', "top"));
    for (const char* caption : {"b", "a"})
        tree.append(folder, makeNode('F', caption));
    ThemesNode* disk = tree.append(folder, makeNode('D', "disk"));
    struct Child {
        char kind;
        const char* caption;
        std::int64_t size;
    };
    for (Child c : {Child{'A', "a.zip", 5}, Child{'L', "zeta", 1}, Child{'L', "Alpha", 9}})
        tree.append(disk, makeNode(c.kind, c.caption))->info.Size = c.size;

    // Column 1 orders the L nodes under the disk node by caption. The folders b and a keep their
    // order, and the A node stays after the links.
    EXPECT_TRUE(sortLinksByColumn(tree, 1, false));
    EXPECT_EQ(shape(tree), "F top\n  F b\n  F a\n  D disk\n    L Alpha\n    L zeta\n    A a.zip\n");
    EXPECT_FALSE(sortLinksByColumn(tree, 4, true)); // by size, largest first: already so
    EXPECT_EQ(shape(tree), "F top\n  F b\n  F a\n  D disk\n    L Alpha\n    L zeta\n    A a.zip\n");
    // Ascending size puts zeta (1) before Alpha (9); the return value tells whether anything
    // moved.
    EXPECT_TRUE(sortLinksByColumn(tree, 4, false));
    EXPECT_EQ(shape(tree), "F top\n  F b\n  F a\n  D disk\n    L zeta\n    L Alpha\n    A a.zip\n");
    EXPECT_FALSE(sortLinksByColumn(tree, 2, false)); // other columns leave the order
}

TEST(UserCatalogue, NodesInsideACopiedArchiveAreReadOnly)
{
    CatalogueFixture f;
    ThemesNode& top = f.topFolder("top");
    ASSERT_TRUE(
        f.catalogue.addFromDisk(f.lock, top, f.folders({&f.folder("pack.zip")}), answer(FolderAddKind::Copy)).done());
    ThemesNode& pack = *top.children[0];
    ASSERT_EQ(pack.kind(), 'P');
    // These nodes are put under the P node directly through the tree, since the catalogue refuses
    // to add them, and then saved so the file can be compared.
    ThemesNode& inside = *f.catalogue.tree().append(&pack, makeNode('F', "inner"));
    ThemesNode& deeper = *f.catalogue.tree().append(&inside, makeNode('F', "deeper"));
    ASSERT_TRUE(f.catalogue.save(f.lock));
    const std::string before = f.treeFile();

    // Every editing call on a node under the copied archive is refused and reports not done.
    for (ThemesNode* n : {&inside, &deeper}) {
        EXPECT_TRUE(isInsideCopiedArchive(*n));
        EXPECT_FALSE(f.catalogue.rename(f.lock, *n, "x").done());
        EXPECT_FALSE(f.catalogue.move(f.lock, *n, MoveDirection::Left).done());
        EXPECT_FALSE(f.catalogue.deleteNode(f.lock, *n).done());
        EXPECT_FALSE(f.catalogue.addFolder(f.lock, n, true, "x").done());
        EXPECT_FALSE(f.catalogue.addFound(f.lock, *n, {TFileInfo{"d", "x", "\\", 1, 0, -2, 1}}).done());
        EXPECT_FALSE(f.catalogue.dropNode(f.lock, top, *n, false).done());
    }
    EXPECT_FALSE(f.catalogue.addFolder(f.lock, &pack, true, "x").done()); // no new child of a copy
    // Adding a sibling to a node inside the archive is refused as well.
    EXPECT_FALSE(f.catalogue.addFolder(f.lock, &inside, false, "x").done());
    EXPECT_EQ(f.treeFile(), before);

    // The copied archive itself is an ordinary node of its folder.
    EXPECT_TRUE(f.catalogue.rename(f.lock, pack, "renamed").done());
    EXPECT_TRUE(f.catalogue.deleteNode(f.lock, pack).done());
    EXPECT_EQ(shape(f.catalogue.tree()), "F top\n");
    EXPECT_EQ(usedSlots(f), 0); // its list went with it
}

TEST(UserCatalogue, CancellingTheLinkOrCopyQuestionAddsNothing)
{
    CatalogueFixture f;
    ThemesNode& top = f.topFolder("top");
    const std::string before = f.treeFile();
    catalogue::DiskSelection rows = f.folders({&f.folder("DOCS")});
    rows.folder = &f.folder("E:");
    rows.files = {&f.disk.tree.files[0]};
    // An empty optional from the question cancels the whole drop, the single file row included.
    auto result = f.catalogue.addFromDisk(f.lock, *f.catalogue.tree().roots[0], rows,
                                          [] { return std::optional<FolderAddKind>(); });
    EXPECT_EQ(result.status, ChangeStatus::Cancelled);
    EXPECT_EQ(shape(f.catalogue.tree()), "F top\n");
    EXPECT_EQ(f.treeFile(), before);
    EXPECT_EQ(usedSlots(f), 0);
    (void)top;
}

TEST(UserCatalogue, AChangeThatCannotBeSavedLeavesTreeAndListsAsTheyWere)
{
    CatalogueFixture f;
    f.topFolder("top");
    const std::string before = f.treeFile();
    // A directory where the temporary tree file goes makes writing the tree fail.
    std::filesystem::create_directory(f.dir / "Tree.tre.tmp~");
    auto result = f.catalogue.addFromDisk(f.lock, *f.catalogue.tree().roots[0], f.folders({&f.folder("DOCS")}),
                                          answer(FolderAddKind::Copy));
    EXPECT_EQ(result.status, ChangeStatus::Failed);
    EXPECT_TRUE(result.error);
    EXPECT_EQ(shape(f.catalogue.tree()), "F top\n");
    EXPECT_EQ(f.treeFile(), before);
    EXPECT_EQ(usedSlots(f), 0); // the lists stored for it were freed again
}

TEST(UserCatalogue, AStaleLinkPositionIsResolvedAgain)
{
    CatalogueFixture f;
    ThemesNode& top = f.topFolder("top");
    ASSERT_TRUE(
        f.catalogue.addFromDisk(f.lock, top, f.folders({&f.folder("SUB")}), answer(FolderAddKind::Link)).done());
    ThemesNode& sub = *top.children[0];
    // Numbers here count listing lines from 1, and SUB's folder line is the fourth.
    ASSERT_EQ(f.catalogue.numberOf(sub), 4);
    ASSERT_TRUE(f.catalogue.save(f.lock));

    // The disk is scanned again: another folder now sits where SUB's line was.
    f.writeListing("0\\E:*30.12.1899*0\r\n"
                   "1\\NEW*01.02.2004*0\r\n"
                   "new1.txt*1*01.02.2004\r\n"
                   "2\\OTHER*01.02.2004*0\r\n"
                   "other.txt*1*01.02.2004\r\n"
                   "1\\DOCS*01.02.2004*0\r\n"
                   "2\\SUB*01.02.2004*0\r\n"
                   "s2.txt*7*01.02.2004\r\n");
    UserCatalogue reloaded(f.dir.path());
    reloaded.load();
    ThemesNode& link = *reloaded.tree().roots[0]->children[0];
    EXPECT_EQ(link.info.Number, 4); // as cached in "Tree.tre"
    EXPECT_EQ(names(reloaded.filesOf(link)), std::vector<std::string>{"\\E:\\DOCS\\SUB|s2.txt#8"});
    EXPECT_EQ(link.info.Number, 7);
}

TEST(UserCatalogue, LinksToADeletedDiskShowNothingAndSurviveSaving)
{
    CatalogueFixture f;
    ThemesNode& top = f.topFolder("top");
    ASSERT_TRUE(f.catalogue.addFromDisk(f.lock, top, f.folders({&f.folder("E:")}), answer(FolderAddKind::Link)).done());
    const std::string saved = f.treeFile();

    // Removing the disk's "CD" directory and its name leaves the links with nothing to read.
    std::filesystem::remove_all(f.dir / ("CD" + f.diskId));
    f.diskName.clear(); // no longer in the disk list
    UserCatalogue reloaded(f.dir.path(), [](std::string_view) { return std::string(); });
    reloaded.load();
    // The D node now has an empty caption but keeps its place and its children.
    EXPECT_EQ(shape(reloaded.tree()), "F top\n  D \n    L DOCS\n      L SUB\n      A pack.zip\n");
    reloaded.tree().forEach([&](ThemesNode& n) {
        EXPECT_TRUE(reloaded.filesOf(n).empty());
        if (n.kind() != 'F') {
            EXPECT_EQ(reloaded.numberOf(n), n.info.Number); // unknown stays as it was
        }
    });
    ASSERT_TRUE(reloaded.save(f.lock));
    UserCatalogue again(f.dir.path());
    again.load();
    EXPECT_EQ(shape(again.tree()), shape(reloaded.tree()));
    // The D line saved before the disk went stores its id, drive and name.
    EXPECT_NE(saved.find("[Tree-1]D*5a1f00c2*E:*Documents"), std::string::npos);
}

TEST(UserCatalogue, SearchResultsAreAlwaysCopied)
{
    CatalogueFixture f;
    ThemesNode& top = f.topFolder("top");
    std::vector<TFileInfo> rows = {{f.diskId, "one.txt", "\\DOCS", 10, 0, -2, 3},
                                   {f.diskId, "two.txt", "\\DOCS\\pack.zip|", 20, 0, -2, 7},
                                   {f.diskId, "three.txt", "", 30, 0, -2, 9}};
    // Each FoundFolder is given a caption, an archive flag, its files and its subfolders; the flag
    // makes pack.zip a P node.
    FoundFolder archive{"pack.zip", true, {rows[1]}, {}};
    FoundFolder docs{"DOCS", false, {rows[0]}, {archive}};
    ASSERT_TRUE(f.catalogue.addFound(f.lock, top, {rows[2]}, {docs}).done());
    EXPECT_EQ(shape(f.catalogue.tree()), "F top\n  F DOCS\n    P pack.zip\n");
    f.catalogue.tree().forEach([](ThemesNode& n) { EXPECT_TRUE(n.info.DiskId.empty()); });
    // three.txt, passed for top itself, is the only row in top's own list.
    EXPECT_EQ(names(f.catalogue.filesOf(top)), std::vector<std::string>{"|three.txt#9"});
    EXPECT_EQ(names(f.catalogue.filesOf(*top.children[0]->children[0])),
              std::vector<std::string>{"\\DOCS\\pack.zip||two.txt#7"});
    // Counts and sizes cover the whole subtree: 10 + 20 + 30 = 60 over three files.
    EXPECT_EQ(top.info.FileCount, 3u);
    EXPECT_EQ(top.info.Size, 60);
}

TEST(UserCatalogue, DeletingFilesAndNodesOfAFolder)
{
    CatalogueFixture f;
    ThemesNode& top = f.topFolder("top");
    std::vector<TFileInfo> rows = {
        {f.diskId, "a", "", 1, 0, -2, 1}, {f.diskId, "b", "", 2, 0, -2, 2}, {f.diskId, "c", "", 4, 0, -2, 3}};
    // The same three rows go to top and to the new folder sub, so two lists are stored.
    ASSERT_TRUE(f.catalogue.addFound(f.lock, top, rows, {FoundFolder{"sub", false, rows, {}}}).done());
    ASSERT_EQ(usedSlots(f), 2);
    ThemesNode* sub = top.children[0].get();
    // deleteFiles takes child nodes and row indexes. sub goes with its list, and removing rows 0
    // and 2 (a and c) leaves b with size 2.
    ASSERT_TRUE(f.catalogue.deleteFiles(f.lock, top, {sub}, {0, 2}).done());
    EXPECT_EQ(names(f.catalogue.filesOf(top)), std::vector<std::string>{"|b#2"});
    EXPECT_TRUE(top.children.empty());
    EXPECT_EQ(top.info.OwnCount, 1u);
    EXPECT_EQ(top.info.Size, 2);
    EXPECT_EQ(usedSlots(f), 1);
    // Deleting the last row leaves no list: ListId returns to -1 and the slot is freed.
    ASSERT_TRUE(f.catalogue.deleteFiles(f.lock, top, {}, {0}).done());
    EXPECT_EQ(top.info.ListId, -1);
    EXPECT_EQ(usedSlots(f), 0);
}

TEST(UserCatalogue, TheSearchWalksLinksAndCopiesThroughTheTree)
{
    CatalogueFixture f;
    ThemesNode& top = f.topFolder("top");
    ASSERT_TRUE(
        f.catalogue.addFromDisk(f.lock, top, f.folders({&f.folder("SUB")}), answer(FolderAddKind::Link)).done());
    ASSERT_TRUE(
        f.catalogue.addFromDisk(f.lock, top, f.folders({&f.folder("pack.zip")}), answer(FolderAddKind::Copy)).done());

    store::DiskList disks;
    auto disk = std::make_unique<store::TCDInfo>();
    disk->DiskId = f.diskId;
    disk->Name = f.diskName;
    disks.disks.push_back(std::move(disk));
    search::TypeNameLookup types;
    search::SearchEnvironment env{f.dir.path(), disks, types};
    ThemesSearchSource source(f.catalogue.tree(), f.dir.path());
    // Every node is selected. The link's file comes from the disk's listing and the copied
    // archive's from its stored list, both reported with full disk paths.
    auto run = search::searchCatalogue(env, source, std::vector<bool>(source.nodeCount(), true), {},
                                       search::SearchMode::Report);
    EXPECT_EQ(names(run.results), (std::vector<std::string>{"\\DOCS\\SUB|s.txt#5", "\\DOCS\\pack.zip||a.txt#7"}));
}
