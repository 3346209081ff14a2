// The search over disks: criteria, the folder rule, malformed listings, stopping and
// the order of the results.

#include "search_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace verolith;
using namespace verolith::testsupport;
using search::CriteriaInput;
using search::SearchMode;

namespace {
// Criteria with only the mask box text set; every other criterion keeps its default.
CriteriaInput masks(const char* text)
{
    CriteriaInput in;
    in.maskText = text;
    return in;
}

TEST(DiskSearch, KilobyteBoundsDropTheRemainder)
{
    SearchCatalogue c;
    c.addDisk("d1", "Disk",
              Listing()
                  .folder(0, "E:")
                  .file("b1023", 1023)
                  .file("b1024", 1024)
                  .file("b2047", 2047)
                  .file("b2048", 2048)
                  .file("huge", 5000000000LL)
                  .bytes);
    CriteriaInput atLeast;
    atLeast.minKilobytes = 1;
    // With a minimum of 1 KB, 1023 bytes divides down to 0 KB and is dropped, while 1024 to 2047
    // count as 1 KB and fit.
    EXPECT_EQ(names(c.run(atLeast)), (std::vector<std::string>{"d1:\\b1024", "d1:\\b2047", "d1:\\b2048", "d1:\\huge"}));
    CriteriaInput atMost;
    atMost.maxKilobytes = 1;
    // With a maximum of 1 KB, 1023 (0 KB) up to 2047 (1 KB) are kept; 2048 is 2 KB and falls out.
    EXPECT_EQ(names(c.run(atMost)), (std::vector<std::string>{"d1:\\b1023", "d1:\\b1024", "d1:\\b2047"}));
    // Sizes beyond 2 GiB are read whole.
    CriteriaInput big;
    // 5000000000 bytes is 4882812 KB, above 4000000, so the file fits only if its size is read
    // without being cut to 32 bits.
    big.minKilobytes = 4000000;
    auto run = c.run(big);
    ASSERT_EQ(names(run), std::vector<std::string>{"d1:\\huge"});
    EXPECT_EQ(run.results[0].Size, 5000000000LL);
}

TEST(DiskSearch, DatesCompareWithTheTimeOfDay)
{
    SearchCatalogue c;
    c.addDisk("d1", "Disk",
              Listing()
                  .folder(0, "E:")
                  .file("early", 1, day(2004, 3, 1, 9, 0))
                  .file("late", 1, day(2004, 3, 1, 18, 0))
                  .file("next", 1, day(2004, 3, 2, 8, 0))
                  .bytes);
    CriteriaInput in;
    in.firstDate = day(2004, 3, 1, 12, 0);
    in.lastDate = day(2004, 3, 2, 8, 0);
    // The bounds run from 12:00 on one day to 08:00 on the next: "early" at 09:00 falls before
    // them, and "next" at exactly 08:00 is kept, so the last date is inclusive.
    EXPECT_EQ(names(c.run(in)), (std::vector<std::string>{"d1:\\late", "d1:\\next"}));
}

TEST(DiskSearch, AMatchingFolderBringsEveryFileBelowIt)
{
    SearchCatalogue c;
    // Each folder's level sets its nesting: a level 1 folder sits under the root E:, and a level 2
    // folder sits under the level 1 folder listed just before it.
    c.addDisk("d1", "Disk",
              Listing()
                  .folder(0, "E:")
                  .file("root.mp3")
                  .file("root.txt", 5000)
                  .folder(1, "Music")
                  .file("a.txt")
                  .folder(2, "Rock")
                  .file("b.doc")
                  .folder(1, "docs")
                  .file("my music.txt")
                  .file("c.doc")
                  .bytes);
    // '*music*' fits the folder path '\Music' and everything under it.
    EXPECT_EQ(names(c.run(masks("music"))),
              (std::vector<std::string>{"d1:\\docs\\my music.txt", "d1:\\Music\\a.txt", "d1:\\Music\\Rock\\b.doc"}));
    // With "*.*" every folder below the root fits through its path: only the root's own
    // files meet the size criterion.
    CriteriaInput in = masks("*.*");
    // root.txt is 5000 bytes, so 4 KB, and passes the 2 KB bound; files under the folders come
    // back even though the size-only run below shows they fall short of it.
    in.minKilobytes = 2;
    // Results are sorted by path with case ignored: the root's own file first, then \docs before
    // \Music, and \Music before \Music\Rock.
    EXPECT_EQ(names(c.run(in)),
              (std::vector<std::string>{"d1:\\root.txt", "d1:\\docs\\c.doc", "d1:\\docs\\my music.txt",
                                        "d1:\\Music\\a.txt", "d1:\\Music\\Rock\\b.doc"}));
    // Size criteria alone never make a folder fit.
    CriteriaInput sizeOnly;
    sizeOnly.minKilobytes = 2;
    // With no mask, only the 2 KB bound decides, and only root.txt is large enough.
    EXPECT_EQ(names(c.run(sizeOnly)), std::vector<std::string>{"d1:\\root.txt"});
}

TEST(DiskSearch, TypeTextInAFolderPathTakesItsFiles)
{
    SearchCatalogue c;
    c.addDisk("d1", "Disk", Listing().folder(0, "E:").file("x.zz9").folder(1, "zz9 stuff").file("y.dat").bytes);
    CriteriaInput in;
    // The type text is trimmed and matched without case, so "  ZZ9 " takes the .zz9 file by its
    // type and y.dat through its folder path "zz9 stuff".
    in.typeText = "  ZZ9 ";
    // The unknown extension ".zz9" has the bare extension as its type name.
    EXPECT_EQ(names(c.run(in)), (std::vector<std::string>{"d1:\\x.zz9", "d1:\\zz9 stuff\\y.dat"}));
}

TEST(DiskSearch, DescriptionsOfFilesAndFolders)
{
    SearchCatalogue c;
    auto& disk = c.addDisk("d1", "Disk",
                           Listing()
                               .folder(0, "E:")    // 1
                               .file("top.txt")    // 2
                               .folder(1, "games") // 3
                               .file("setup.exe")  // 4
                               .folder(2, "extra") // 5
                               .file("more.dat")   // 6
                               .folder(1, "other") // 7
                               .file("song.mp3")   // 8
                               .file("plain.txt")  // 9
                               .bytes);
    // Entry 3 of the listing is the games folder, so its description brings every file below it:
    // setup.exe and extra\more.dat. The length 17 keeps the zero byte and "Arcade games" after it.
    c.describe(disk, 3, "FILE_ID.DIZ", std::string("Best\0Arcade games", 17));
    // Entry 8 is song.mp3, so a file's own description counts as well.
    c.describe(disk, 8, "id3", "Title: Arcade Fire");
    CriteriaInput in;
    in.descriptionText = " ARCADE ";
    EXPECT_EQ(names(c.run(in)), (std::vector<std::string>{"d1:\\games\\setup.exe", "d1:\\games\\extra\\more.dat",
                                                          "d1:\\other\\song.mp3"}));
    // A zero byte reads as a blank.
    CriteriaInput zero;
    zero.descriptionText = "best arcade";
    // "best arcade" fits only because the zero byte between the two words reads as a blank; it
    // brings the two files under games.
    EXPECT_EQ(c.run(zero).results.size(), 2u);
    // Text found in the root's descriptions waives the criterion for the whole disk.
    c.describe(disk, 1, "descript.ion", "the root knows ARCADE");
    // With the text in the root's description, all five files on the disk pass: top.txt,
    // setup.exe, more.dat, song.mp3 and plain.txt.
    EXPECT_EQ(c.run(in).results.size(), 5u);
}

TEST(DiskSearch, MalformedLinesAndMissingListingsNeverStopTheWalk)
{
    SearchCatalogue c;
    // Disk "gone" is given an empty listing; the walk moves on to the next disk.
    c.addDisk("gone", "Gone", "");
    c.addDisk("d1", "Disk",
              Listing()
                  .folder(0, "E:")
                  .raw("x\\x*bad date*not a size")
                  .file("a.txt")
                  .raw("*")
                  .raw("")
                  .raw("\\*")
                  .raw("b.txt*junk*99.99.9999")
                  .raw("abc\\music*")
                  .file("c.txt")
                  .bytes);
    // An id no disk folder can have (a damaged "CD.lst") is passed over too.
    c.list.disks.push_back(std::make_unique<store::TCDInfo>());
    c.list.disks.back()->DiskId = "../d1";
    auto run = c.run(masks("*.txt"));
    // a.txt and b.txt land under \x, and c.txt lands under \music, each taken from the raw folder
    // line before it; the sort puts \music ahead of \x.
    EXPECT_EQ(names(run), (std::vector<std::string>{"d1:\\music\\c.txt", "d1:\\x\\a.txt", "d1:\\x\\b.txt"}));
    // b.txt's size field "junk" does not parse and reads as 0, and its bad date does not drop the
    // file.
    EXPECT_EQ(run.results[2].Size, 0);
    // Counting the E: line as 1, the b.txt line is the seventh: the lone "*", the empty line and
    // "\*" all take a number.
    EXPECT_EQ(run.results[2].Number, 7); // numbers are line numbers, empty lines counted
    // Every disk the walk visits is listed in walk order, including the empty one and the "../d1"
    // id that was passed over.
    EXPECT_EQ(run.foundDisks.disks(), (std::vector<std::string>{"gone", "d1", "../d1"}));
}

TEST(DiskSearch, ArchivePathsKeepTheirMarkAndLevelsCutThePath)
{
    SearchCatalogue c;
    c.addDisk("d1", "Disk",
              Listing()
                  .folder(0, "E:")
                  .folder(1, "soft")
                  .archive(2, "tools.zip")
                  .folder(3, "bin")
                  .file("a.exe")
                  .folder(1, "z")
                  .file("b.exe")
                  .bytes);
    // The archive keeps its "|" mark after tools.zip, and bin inside it reads as "\bin". The next
    // level 1 folder, z, closes both the archive and soft, so b.exe sits under \z.
    EXPECT_EQ(names(c.run(masks("*.exe"))),
              (std::vector<std::string>{"d1:\\soft\\tools.zip|\\bin\\a.exe", "d1:\\z\\b.exe"}));
}

TEST(DiskSearch, ResultsRunPerDiskByNameThenPathAndName)
{
    SearchCatalogue c;
    c.addDisk("b", "Same", Listing().folder(0, "E:").file("b2.txt").folder(1, "A").file("z.txt").bytes);
    c.addDisk("a", "Same", Listing().folder(0, "E:").file("a1.txt").bytes);
    c.addDisk("c", cp1251("Архив"), Listing().folder(0, "E:").file("c.txt").bytes);
    c.addDisk("d", "alpha", Listing().folder(0, "E:").file("B.txt").file("a.txt").bytes);
    // Disks are ordered by name with case ignored: alpha, then Same, then the Cyrillic name. The
    // two disks named Same keep their walk order, b before a. Inside a disk the root's files come
    // before subfolders, and a.txt sorts before B.txt because case is ignored.
    EXPECT_EQ(names(c.run(masks("*.txt"))), (std::vector<std::string>{"d:\\a.txt", "d:\\B.txt", "b:\\b2.txt",
                                                                      "b:\\A\\z.txt", "a:\\a1.txt", "c:\\c.txt"}));
    // Report mode keeps the walk order.
    EXPECT_EQ(
        names(c.run({}, SearchMode::Report)),
        (std::vector<std::string>{"b:\\b2.txt", "b:\\A\\z.txt", "a:\\a1.txt", "c:\\c.txt", "d:\\B.txt", "d:\\a.txt"}));
}

TEST(DiskSearch, ASinkGetsTheResultsOfTheListInTheirOrder)
{
    SearchCatalogue c;
    c.addDisk("b", "Same", Listing().folder(0, "E:").file("b2.txt").folder(1, "A").file("z.txt").bytes);
    c.addDisk("a", "Same", Listing().folder(0, "E:").file("a1.txt").file("A0.txt").bytes);
    c.addDisk("n", "None", "");
    Listing many;
    many.folder(0, "E:");
    // The 300 files cycle through folders F0 to F6 and count down from x300 to x1, so this disk's
    // results need a real sort.
    for (int i = 0; i < 300; ++i)
        many.folder(1, "F" + std::to_string(i % 7)).file("x" + std::to_string(300 - i) + ".txt");
    c.addDisk("m", "many", many.bytes);
    auto disks = c.allDisks();
    disks.push_back(disks[1]); // checked twice: its results come twice, ordered together

    // The environment and the query are built by hand so that searchDisks can be given a disk list
    // the catalogue does not produce, one that holds a disk twice.
    search::SearchEnvironment env{c.dir.path(), c.list, c.typeNames};
    auto query = search::convertCondition(masks("*.txt"));
    for (SearchMode mode : {SearchMode::Search, SearchMode::Report}) {
        std::vector<std::string> listed = names(search::searchDisks(env, disks, query, mode));
        // The total is 2 from b, 2 twice over from a, and 300 from m; the empty disk n adds
        // nothing.
        ASSERT_EQ(listed.size(), 2u + 4u + 300u);
        if (mode == SearchMode::Search) {
            auto a = std::find(listed.begin(), listed.end(), "a:\\A0.txt");
            ASSERT_LE(a + 4, listed.end());
            // In Search mode both copies of disk a sort together, with A0.txt before a1.txt
            // because case is ignored.
            EXPECT_EQ(std::vector<std::string>(a, a + 4),
                      (std::vector<std::string>{"a:\\A0.txt", "a:\\A0.txt", "a:\\a1.txt", "a:\\a1.txt"}));
        }
        // With a sink, each result is handed over one at a time and the returned list stays empty;
        // a stop callback that always answers no must not change what is handed over.
        for (bool stoppable : {false, true}) {
            search::SearchCallbacks callbacks;
            if (stoppable)
                callbacks.stopConfirmed = [] { return false; };
            std::vector<std::string> handed;
            auto run = search::searchDisks(env, disks, query, mode, callbacks, [&](const store::TFileInfo& f) {
                handed.push_back(f.DiskId + ":" + f.Path + "\\" + f.Name);
            });
            EXPECT_TRUE(run.results.empty());
            EXPECT_EQ(handed, listed) << (mode == SearchMode::Search ? "search" : "report") << stoppable;
        }
    }
}

TEST(DiskSearch, StopChecksComeEvery500LinesAndAConfirmedStopLeavesNothing)
{
    SearchCatalogue c;
    Listing big;
    big.folder(0, "E:");
    for (int i = 0; i < 1200; ++i)
        big.file("f" + std::to_string(i) + ".txt");
    c.addDisk("d1", "Disk", big.bytes);
    std::vector<std::size_t> found;
    int checks = 0;
    search::SearchCallbacks keepGoing;
    // Counts each stop check and always answers no.
    keepGoing.stopConfirmed = [&] { return ++checks, false; };
    keepGoing.foundCount = [&](std::size_t n) { found.push_back(n); };
    EXPECT_EQ(c.run(masks("*.txt"), SearchMode::Search, keepGoing).results.size(), 1200u);
    EXPECT_EQ(checks, 3); // at the disk, after lines 500 and 1000
    EXPECT_EQ(found, (std::vector<std::size_t>{499, 999, 1200}));

    search::SearchCallbacks stopAtSecond;
    int calls = 0;
    stopAtSecond.stopConfirmed = [&] { return ++calls == 2; };
    auto run = c.run(masks("*.txt"), SearchMode::Search, stopAtSecond);
    EXPECT_TRUE(run.stopped);
    // A confirmed stop throws away the 499 results already found.
    EXPECT_TRUE(run.results.empty());
}

} // namespace
