// The search over the loaded disk's checked folders and over the user catalogue.

#include "search/catalogue_walk.h"
#include "search/current_disk_walk.h"
#include "search_fixture.h"
#include "store/listing_tree.h"

#include <gtest/gtest.h>

using namespace verolith;
using namespace verolith::testsupport;
using search::CriteriaInput;
using search::SearchMode;

namespace {

// The fixture builds one disk whose listing tree has five folder positions, numbered in tree
// order. The checked vectors passed to run are indexed by these positions.
class FolderSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tree contains E: (0), music (1), rock under music (2), pack.zip at level 1 (3), and
        // in inside the archive (4).
        disk = &c.addDisk("d1", "Disk",
                          Listing()
                              .folder(0, "E:") // position 0
                              .file("r.txt")
                              .folder(1, "music") // 1
                              .file("a.wav")
                              .folder(2, "rock") // 2
                              .file("b.wav")
                              .archive(1, "pack.zip") // 3
                              .folder(2, "in")        // 4
                              .file("c.txt")
                              .bytes);
        // The listing file written by addDisk is loaded back as a tree, which the searches walk.
        load = store::loadFileTree(c.folder("d1") / "Files.Lst");
    }

    // Converts the criteria, then searches disk d1 in report mode. The search is limited to the
    // folder positions marked true in checked.
    search::SearchRun run(const CriteriaInput& in, const std::vector<bool>& checked)
    {
        // The environment is built from the catalogue folder, its disk list and its type names.
        search::SearchEnvironment env{c.dir.path(), c.list, c.typeNames};
        return search::searchDiskFolders(env, *disk, load.tree, checked, search::convertCondition(in),
                                         SearchMode::Report);
    }

    // The catalogue built for the test. It owns the disk that disk points into.
    SearchCatalogue c;
    store::TCDInfo* disk = nullptr;
    store::ListingLoad load;
};

TEST_F(FolderSearch, PathsFollowTheTreeWithArchiveMarks)
{
    // Returns one entry per folder, in tree order, with its node and its level.
    auto positions = search::treePositions(load.tree);
    ASSERT_EQ(positions.size(), 5u);
    // The root has an empty path. An archive appears in the path as its name followed by '|'.
    EXPECT_EQ(search::folderSearchPath(*positions[0].node), "");
    EXPECT_EQ(search::folderSearchPath(*positions[2].node), "\\music\\rock");
    EXPECT_EQ(search::folderSearchPath(*positions[4].node), "\\pack.zip|\\in");
    // The folder in sits at level 2, because the archive counts as a folder at level 1.
    EXPECT_EQ(positions[4].level, 2);
}

TEST_F(FolderSearch, OnlyCheckedFoldersContributeAndAMatchCoversCheckedFoldersBelow)
{
    CriteriaInput in;
    // The mask matches the folder name music, not any file name.
    in.maskText = "music";
    // The matching folder brings the files of its checked subfolder.
    EXPECT_EQ(names(run(in, {true, true, true, true, true})),
              (std::vector<std::string>{"d1:\\music\\a.wav", "d1:\\music\\rock\\b.wav"}));
    // An unchecked subfolder of a checked folder contributes nothing.
    EXPECT_EQ(names(run(in, {true, true, false, true, true})), std::vector<std::string>{"d1:\\music\\a.wav"});
    // An empty checked vector marks no folder at all, so there are no results.
    EXPECT_TRUE(run(in, {}).results.empty());
    // No criterion (a report): every file of the checked folders.
    EXPECT_EQ(names(run({}, {false, false, false, true, true})), std::vector<std::string>{"d1:\\pack.zip|\\in\\c.txt"});
}

// A catalogue of two nodes: a folder with links, and a folder link to the disk above.
class FakeCatalogue : public search::CatalogueTreeSource {
public:
    // Each node carries a kind character, a number and a path. The three vectors are indexed by
    // the same node number, so they must all have the same length.
    std::vector<search::CatalogueNodeData> nodes;
    // Holds one entry per node. nullopt marks a node that has no link lines.
    std::vector<std::optional<std::vector<std::string>>> links;
    std::vector<std::vector<store::TFileInfo>> files;

    // The node count comes from nodes alone. The accessors below index links and files without any
    // range check.
    std::size_t nodeCount() const override { return nodes.size(); }
    search::CatalogueNodeData node(std::size_t k) const override { return nodes[k]; }
    std::optional<std::vector<std::string>> linkLines(std::size_t k) const override { return links[k]; }
    std::vector<store::TFileInfo> folderFiles(std::size_t k) const override { return files[k]; }
};

TEST(CatalogueSearch, LinkListsFolderNodesAndCopiedArchives)
{
    SearchCatalogue c;
    auto& disk = c.addDisk("d1", "Disk", Listing().folder(0, "E:").file("x.txt").bytes);
    // Gives number 2 on disk d1 the description "Jazz standards". The first link line ends in 2,
    // which is why its result carries Number 2 and matches "jazz".
    c.describe(disk, 2, "id3", "Jazz standards");
    FakeCatalogue tree;
    // There are four nodes: a folder with two links, an archive node with the path \docs\a.zip, a
    // node whose files are listed, and an empty folder.
    tree.nodes = {{'F', 0, ""}, {'P', 0, "\\docs\\a.zip"}, {'L', 1, ""}, {'F', 0, ""}};
    // Link lines are '*'-separated fields. The second line names the unknown disk gone, an
    // unreadable date and the number zz, yet it is still listed. The third line's folder passes
    // through a.zip, which is printed as a.zip|.
    tree.links = {std::vector<std::string>{"d1*x.txt*docs\\*100*01.02.2004*2", "gone*y.txt*\\*1*bad*zz"},
                  std::vector<std::string>{"d1*in.txt*docs\\a.zip\\sub*5*01.02.2004*7"}, std::nullopt, std::nullopt};
    store::TFileInfo linked{"d1", "z.txt", "\\e", 3, 0.0, -2, 9};
    tree.files = {{}, {}, {linked}, {}};
    search::SearchEnvironment env{c.dir.path(), c.list, c.typeNames};

    // With every node checked and no criteria, the results cover each link line and listed file,
    // in node order.
    auto all = search::searchCatalogue(env, tree, {true, true, true, true}, {}, SearchMode::Report);
    EXPECT_EQ(names(all), (std::vector<std::string>{"d1:\\docs\\x.txt", "gone:\\\\y.txt",
                                                    "d1:\\docs\\a.zip|\\sub\\in.txt", "d1:\\e\\z.txt"}));
    // The number zz cannot be parsed, so the result carries -1.
    EXPECT_EQ(all.results[1].Number, -1);
    EXPECT_EQ(all.results[0].Number, 2);

    CriteriaInput in;
    in.descriptionText = "jazz";
    auto described =
        search::searchCatalogue(env, tree, {true, true, true, true}, search::convertCondition(in), SearchMode::Search);
    // Only x.txt carries the described number 2, so the description search returns it alone and
    // records only d1 among the found disks.
    EXPECT_EQ(names(described), std::vector<std::string>{"d1:\\docs\\x.txt"});
    EXPECT_EQ(described.foundDisks.disks(), std::vector<std::string>{"d1"});
}

} // namespace
