/*
 * Tests how loadFileTree turns a listing into a disk tree. A listing holds folder lines such as
 * "1\A*01.01.2000*0" (level, name, date, size) and file lines such as "a.txt*1*01.01.2000" (name,
 * size, date). Folders nest by level and keep the 1-based line number of their line. Every file
 * goes into one flat list, and each folder owns an inclusive range of that list. Each test writes
 * a listing into a TempDir through loadText, loads it, and checks the nesting, the replaced
 * values, the sort order and the file ranges. expectRangesPartitionFiles re-checks the range
 * invariant after every damaged or random input.
 */
#include "store/disk_order.h"
#include "store/listing_format.h"
#include "store/listing_reader.h"
#include "store/listing_tree.h"
#include "text/datetime.h"

#include "listing_fixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace verolith;
using namespace verolith::store;
using testsupport::TempDir;

namespace {

// Gives the stored date value for a calendar time through text::encodeDateTime, which listings
// write day first: "02.03.2004 5:06:08" must equal at(2004, 3, 2, 5, 6, 8); value() assumes the
// fields form a valid date.
double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return text::encodeDateTime({y, mo, d, h, mi, s, 0}).value();
}

// Every call uses disk id "1", so a test can load several texts in one TempDir, as the SortOrder
// loop does.
ListingLoad loadText(const TempDir& dir, const std::string& text, const LoadProgress& progress = {},
                     TreeOrder order = {})
{
    return loadFileTree(testsupport::writeListing(dir, "1", text), progress, order);
}

// Keeps the children in tree order, so comparing against a literal vector checks the sort as well
// as the set of names.
std::vector<std::string> childNames(const TDiskTreeNode& node)
{
    std::vector<std::string> names;
    for (const auto& child : node.children)
        names.push_back(child->name);
    return names;
}

// Every file belongs to exactly one folder and every range lies inside the list.
void expectRangesPartitionFiles(const TDiskTree& tree)
{
    // Counts how many folder ranges claim each file index; needing exactly 1 at the end catches
    // both a file no folder owns and two ranges that overlap.
    std::vector<int> owners(tree.files.size(), 0);
    // Starts from every root, not just root(), so trees with several top-level nodes are checked
    // whole.
    std::vector<const TDiskTreeNode*> stack;
    for (const auto& root : tree.roots)
        stack.push_back(root.get());
    while (!stack.empty()) {
        const TDiskTreeNode* node = stack.back();
        stack.pop_back();
        const TFileRange& r = node->info.FileRange;
        // These ASSERTs only leave this helper; a caller in a loop must test HasFatalFailure to
        // stop.
        ASSERT_GE(r.first, 0);
        // Ranges are inclusive, so an empty one such as {0, -1} has count() 0 and the loop below
        // does not run.
        ASSERT_GE(r.count(), 0);
        ASSERT_LE(r.last, static_cast<std::int32_t>(tree.files.size()) - 1);
        for (std::int32_t i = r.first; i <= r.last; ++i) {
            ++owners[static_cast<size_t>(i)];
            // Files under an archive or a folder inside one must carry InArchive; files of plain
            // folders must not.
            EXPECT_EQ(tree.files[static_cast<size_t>(i)].InArchive, node->info.Kind != kPlainFolder);
        }
        for (const auto& child : node->children) {
            EXPECT_EQ(child->parent, node);
            stack.push_back(child.get());
        }
    }
    for (int n : owners)
        ASSERT_EQ(n, 1);
}

} // namespace

TEST(ListingTree, ExampleDisc)
{
    TempDir dir;
    ListingLoad load = loadText(dir, testsupport::kExampleListing);
    ASSERT_EQ(load.status, ListingStatus::Loaded);
    EXPECT_EQ(load.lineCount, 5);
    const TDiskTree& tree = load.tree;
    ASSERT_EQ(tree.roots.size(), 1u);

    const TDiskTreeNode& root = *tree.root();
    EXPECT_EQ(root.name, "E:");
    EXPECT_EQ(root.info.Number, 1);
    EXPECT_EQ(root.info.Date, 0.0);
    EXPECT_EQ(root.info.Size, 1750);
    // The root owns no files: {0, -1} is the empty range starting at index 0.
    EXPECT_EQ(root.info.FileRange, (TFileRange{0, -1}));
    ASSERT_EQ(childNames(root), std::vector<std::string>{"DOCS"});

    const TDiskTreeNode& docs = *root.children[0];
    EXPECT_EQ(docs.info.Kind, kPlainFolder);
    EXPECT_EQ(docs.info.Number, 2);
    EXPECT_EQ(docs.info.Date, at(2004, 2, 1, 10, 15));
    EXPECT_EQ(docs.info.FileRange, (TFileRange{0, 0}));
    ASSERT_EQ(childNames(docs), std::vector<std::string>{"pack.zip"});

    const TDiskTreeNode& pack = *docs.children[0];
    EXPECT_EQ(pack.info.Kind, kArchiveFolder);
    EXPECT_EQ(pack.info.Number, 4);
    EXPECT_EQ(pack.info.Size, 1500);
    EXPECT_EQ(pack.info.FileRange, (TFileRange{1, 1}));
    EXPECT_EQ(pack.parent, &docs);

    ASSERT_EQ(tree.files.size(), 2u);
    const TCDFileInfo& readme = tree.files[0];
    EXPECT_EQ(readme.Name, "readme.txt");
    EXPECT_EQ(readme.Number, 3);
    EXPECT_EQ(readme.Size, 250);
    EXPECT_EQ(readme.IconIndex, -2);
    EXPECT_FALSE(readme.InArchive);
    const TCDFileInfo& member = tree.files[1];
    EXPECT_EQ(member.Name, "a.txt");
    EXPECT_EQ(member.Number, 5);
    EXPECT_EQ(member.Size, 3000);
    EXPECT_EQ(member.Date, at(2004, 1, 15, 9));
    EXPECT_TRUE(member.InArchive);

    // The archive node is stored as "pack.zip", but its path gets the "|" marker back.
    EXPECT_EQ(diskNodePath(pack), "E:\\DOCS\\pack.zip|");
}

TEST(ListingTree, ProgressEveryThousandLines)
{
    TempDir dir;
    // 1 folder line plus 2000 file lines gives 2001 lines; progress comes at each whole thousand,
    // 1000 and 2000, and not again for the last line.
    std::string text = "0\\E:*30.12.1899*0\r\n";
    for (int i = 0; i < 2000; ++i)
        appendFileLine(text, "f" + std::to_string(i), i, 0.0);
    std::vector<std::int64_t> steps;
    ListingLoad load = loadText(dir, text, [&](std::int64_t lines) { steps.push_back(lines); });
    EXPECT_EQ(steps, (std::vector<std::int64_t>{1000, 2000}));
    EXPECT_EQ(load.lineCount, 2001);
    EXPECT_EQ(load.tree.files.size(), 2000u);
    EXPECT_EQ(load.tree.root()->info.FileRange, (TFileRange{0, 1999}));
}

TEST(ListingTree, PlacementArchivesAndDroppedLines)
{
    TempDir dir;
    const std::string text = "0\\R*30.12.1899*0\r\n"       // 1
                             "2\\TooDeep*01.01.2000*0\r\n" // 2 two levels below: dropped
                             "lost.txt*1*01.01.2000\r\n"   // 3 dropped with it
                             "1\\A*01.01.2000*0\r\n"       // 4
                             "a.txt*1*01.01.2000\r\n"      // 5
                             "2\\B*01.01.2000*0\r\n"       // 6
                             "3\\C*01.01.2000*0\r\n"       // 7
                             "1\\D*01.01.2000*0\r\n"       // 8 up two levels: sibling of A
                             "2\\z.zip|*01.01.2000*9\r\n"  // 9 archive
                             "m.txt*2*01.01.2000\r\n"      // 10
                             "3\\inner*01.01.2000*0\r\n"   // 11 folder inside the archive
                             "n.txt*3*01.01.2000\r\n"      // 12
                             "\r\n"                        // 13 empty: no file, still counted
                             "o.txt*4*01.01.2000\r\n"      // 14
                             "2\\E*01.01.2000*0\r\n"       // 15 back at the archive's level: plain again
                             "e.txt*5*01.01.2000\r\n";     // 16
    ListingLoad load = loadText(dir, text);
    const TDiskTree& tree = load.tree;
    ASSERT_EQ(tree.roots.size(), 1u);
    const TDiskTreeNode& root = *tree.root();
    ASSERT_EQ(childNames(root), (std::vector<std::string>{"A", "D"}));
    const TDiskTreeNode& a = *root.children[0];
    const TDiskTreeNode& d = *root.children[1];
    ASSERT_EQ(childNames(a), std::vector<std::string>{"B"});
    EXPECT_EQ(childNames(*a.children[0]), std::vector<std::string>{"C"});
    // Plain folders lead archives whatever their names.
    ASSERT_EQ(childNames(d), (std::vector<std::string>{"E", "z.zip"}));
    const TDiskTreeNode& e = *d.children[0];
    const TDiskTreeNode& zip = *d.children[1];
    const TDiskTreeNode& inner = *zip.children.at(0);
    EXPECT_EQ(zip.info.Kind, kArchiveFolder);
    EXPECT_EQ(inner.info.Kind, kFolderInArchive);
    EXPECT_EQ(e.info.Kind, kPlainFolder);
    EXPECT_EQ(inner.info.Number, 11);
    EXPECT_EQ(e.info.Number, 15);

    std::vector<std::pair<std::string, std::int32_t>> files;
    for (const auto& f : tree.files)
        files.emplace_back(f.Name, f.Number);
    EXPECT_EQ(files, (std::vector<std::pair<std::string, std::int32_t>>{
                         {"a.txt", 5}, {"m.txt", 10}, {"n.txt", 12}, {"o.txt", 14}, {"e.txt", 16}}));
    EXPECT_EQ(inner.info.FileRange, (TFileRange{2, 3}));
    EXPECT_FALSE(tree.files.back().InArchive);
    expectRangesPartitionFiles(tree);
}

TEST(ListingTree, OddValuesAreReplaced)
{
    TempDir dir;
    const double before = text::currentDateTime();
    // A root size of "x" becomes 0; a folder named "" becomes "?", and "|" alone becomes an
    // archive named "?"; a line with no fields keeps its name and gets the current time as its
    // date.
    ListingLoad load = loadText(dir, "0\\E:*30.12.1899*x\r\n"
                                     "1\\*01.02.2004*0\r\n"
                                     "1\\|*01.02.2004*0\r\n"
                                     "1\\NoFields\r\n"
                                     "big.iso*3000000000*01.02.2004\r\n"
                                     "odd*12k*not a date\r\n"
                                     "*7\r\n");
    const double after = text::currentDateTime();
    const TDiskTree& tree = load.tree;
    const TDiskTreeNode& root = *tree.root();
    EXPECT_EQ(root.info.Size, 0);
    // The archive "?" sorts after NoFields because it is an archive, so both "?" nodes keep their
    // places.
    ASSERT_EQ(childNames(root), (std::vector<std::string>{"?", "NoFields", "?"}));
    EXPECT_EQ(root.children[2]->info.Kind, kArchiveFolder);
    const TDiskTreeNode& noFields = *root.children[1];
    EXPECT_GE(noFields.info.Date, before);
    EXPECT_LE(noFields.info.Date, after);

    ASSERT_EQ(tree.files.size(), 3u);
    // 3000000000 overflows 32 bits and must be kept whole.
    EXPECT_EQ(tree.files[0].Size, 3'000'000'000LL);
    // "12k" is not a whole number, so the size is 0, and "not a date" becomes the current time,
    // bracketed by before and after.
    EXPECT_EQ(tree.files[1].Size, 0);
    EXPECT_GE(tree.files[1].Date, before);
    EXPECT_LE(tree.files[1].Date, after);
    EXPECT_EQ(tree.files[2].Name, "");
    EXPECT_EQ(tree.files[2].Size, 7);
    // All three files follow the last folder line, so NoFields owns indexes 0 to 2, including the
    // one with an empty name.
    EXPECT_EQ(noFields.info.FileRange, (TFileRange{0, 2}));
}

TEST(ListingTree, SortOrder)
{
    TempDir dir;
    // 0xC1 is "Б", 0xE0 is "а": Cyrillic folds like Latin and sorts after it.
    const std::string text = "0\\R*30.12.1899*0\r\n"
                             "1\\c.zip|*01.01.2001*5\r\n"
                             "1\\b*01.01.2003*300\r\n"
                             "1\\\xC1*01.01.2002*3000000000\r\n"
                             "1\\A*01.01.2004*100\r\n"
                             "1\\\xE0*01.01.2000*200\r\n"
                             "1\\a.rar|*01.01.2005*1\r\n";
    using Names = std::vector<std::string>;
    struct Case {
        TreeOrder order;
        Names names;
    };
    // Column 0 sorts by name with case folded, column 1 by size, column 3 by date. For column 1
    // ascending the sizes 100, 200, 300 and 3000000000 give A, а, b, Б, and the archives sorted by
    // size 1 and 5 give a.rar, c.zip; descending reverses both groups, but archives stay last.
    const Case cases[] = {
        {{0, false}, {"A", "b", "\xE0", "\xC1", "a.rar", "c.zip"}},
        {{0, true}, {"\xC1", "\xE0", "b", "A", "c.zip", "a.rar"}},
        {{1, false}, {"A", "\xE0", "b", "\xC1", "a.rar", "c.zip"}},
        {{1, true}, {"\xC1", "b", "\xE0", "A", "c.zip", "a.rar"}},
        {{3, false}, {"\xE0", "\xC1", "b", "A", "c.zip", "a.rar"}},
    };
    for (const Case& c : cases) {
        // Each case is traced as column * 2 + descending, for example {1, true} shows as 3.
        SCOPED_TRACE(c.order.column * 2 + c.order.descending);
        ListingLoad load = loadText(dir, text, {}, c.order);
        EXPECT_EQ(childNames(*load.tree.root()), c.names);
    }
    // Re-sorting a loaded tree follows a column click.
    ListingLoad load = loadText(dir, text);
    // Sorting a loaded tree again in place must give the same order as loading with that
    // TreeOrder, here cases[3].
    sortDiskTree(load.tree, {1, true});
    EXPECT_EQ(childNames(*load.tree.root()), cases[3].names);
}

TEST(ListingTree, NamesFollowTheOneNameOrder)
{
    TempDir dir;
    // The byte order would put "_" after the digits, "ё" (0xB8) before "е" and "д",
    // and an escaped name first; the disk list's order puts Latin before Cyrillic.
    ListingLoad load = loadText(dir, "0\\R*30.12.1899*0\r\n"
                                     "1\\\xB8\xEB\xEA\xE0*01.01.2000*0\r\n"
                                     "1\\<4E2D>*01.01.2000*0\r\n"
                                     "1\\2004*01.01.2000*0\r\n"
                                     "1\\_tmp*01.01.2000*0\r\n"
                                     "1\\\xC5\xE4\xE0*01.01.2000*0\r\n"
                                     "1\\zeta*01.01.2000*0\r\n");
    // Expected order: "_" before digits, Latin before Cyrillic, the name starting with "ё" after
    // the one with "е", and the escaped name last.
    const std::vector<std::string> expected = {"_tmp", "2004", "zeta", "\xC5\xE4\xE0", "\xB8\xEB\xEA\xE0", "<4E2D>"};
    EXPECT_EQ(childNames(*load.tree.root()), expected);
    // Each neighbouring pair must also compare below zero through compareDiskNames, so the tree
    // and the disk list share one comparator.
    for (size_t k = 1; k < expected.size(); ++k)
        EXPECT_LT(compareDiskNames(expected[k - 1], expected[k]), 0) << k;
}

TEST(ListingTree, LongNamesKeepTheirFields)
{
    TempDir dir;
    // A 255-character name and one whose escapes make its line far longer.
    const std::string longName(255, 'n');
    // 200 escapes of 6 characters give a 1200-character name, kept as written rather than decoded.
    std::string escaped;
    for (int k = 0; k < 200; ++k)
        escaped += "<4E2D>";
    ListingLoad load =
        loadText(dir, "0\\R*30.12.1899*0\r\n"
                      "1\\"
                          + escaped + "*02.03.2004 5:06:08*70\r\n" + longName + "*70*02.03.2004 5:06:08\r\n");
    const TDiskTreeNode& folder = *load.tree.root()->children.at(0);
    EXPECT_EQ(folder.name, escaped);
    EXPECT_EQ(folder.info.Size, 70);
    EXPECT_EQ(folder.info.Date, at(2004, 3, 2, 5, 6, 8));
    ASSERT_EQ(folder.info.FileRange, (TFileRange{0, 0}));
    EXPECT_EQ(load.tree.files[0].Name, longName);
    EXPECT_EQ(load.tree.files[0].Size, 70);
    EXPECT_EQ(load.tree.files[0].Date, at(2004, 3, 2, 5, 6, 8));
}

TEST(ListingTree, FurtherTopLevelNodesAreKept)
{
    TempDir dir;
    // The listing begins at level 3 with no folder above it, yet nothing is lost: three roots come
    // out, each with no parent, and both files are still owned.
    ListingLoad load = loadText(dir, "3\\Odd*01.01.2000*0\r\n"
                                     "f*1*01.01.2000\r\n"
                                     "1\\Up*01.01.2000*0\r\n"
                                     "2\\Down*01.01.2000*0\r\n"
                                     "0\\Second*01.01.2000*0\r\n"
                                     "g*1*01.01.2000\r\n");
    const TDiskTree& tree = load.tree;
    ASSERT_EQ(tree.roots.size(), 3u);
    for (const auto& root : tree.roots)
        EXPECT_EQ(root->parent, nullptr);
    expectRangesPartitionFiles(tree);
}

TEST(ListingTree, MissingListingAndFilesBeforeAnyFolder)
{
    TempDir dir;
    // A listing that does not exist gives status Missing and an empty tree instead of failing.
    ListingLoad missing = loadFileTree(dir / "CD1" / "Files.Lst");
    EXPECT_EQ(missing.status, ListingStatus::Missing);
    EXPECT_TRUE(missing.tree.roots.empty());
    EXPECT_TRUE(missing.tree.files.empty());

    ListingLoad load = loadText(dir, "stray*1*01.01.2000\r\n0\\E:*30.12.1899*0\r\nf*2*01.01.2000\r\n");
    ASSERT_EQ(load.tree.files.size(), 1u);
    EXPECT_EQ(load.tree.files[0].Number, 3);
}

TEST(ListingTree, DamagedInputNeverBreaksTheTree)
{
    TempDir dir;
    std::string damaged = "0\\E:*30.12.1899*0\r\n";
    damaged += "1\\" + std::string(10'000, 'L') + "*01.01.2000*1\r\n";
    damaged += std::string(10'000, 'f') + "*1*01.01.2000\r\n";
    for (int i = 0; i < 50; ++i)
        damaged += "255\\x*y*z\r\nabc\\def\r\n254\\q*1*1\r\n";
    ListingLoad load = loadText(dir, damaged);
    ASSERT_NE(load.tree.root(), nullptr);
    // Long lines are read whole, with their fields.
    EXPECT_EQ(load.tree.root()->children.at(0)->name, std::string(10'000, 'L'));
    EXPECT_EQ(load.tree.root()->children.at(0)->info.Size, 1);
    EXPECT_EQ(load.tree.files.at(0).Name.size(), 10'000u);
    EXPECT_EQ(load.tree.files.at(0).Size, 1);
    expectRangesPartitionFiles(load.tree);

    // A fixed seed makes each failing round repeatable; even rounds draw from bytes that mean
    // something in a listing, including NUL and 0xFF, and odd rounds use any byte.
    std::mt19937 random(20240501);
    const std::string alphabet = std::string("0123\\*|\r\n ab") + '\0' + "\xFF";
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        size_t length = random() % 400;
        for (size_t i = 0; i < length; ++i)
            bytes += round % 2 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        ListingLoad any = loadText(dir, bytes);
        expectRangesPartitionFiles(any.tree);
        // The helper's ASSERTs only return from it, so this check stops at the first broken round
        // and names it.
        if (HasFatalFailure())
            FAIL() << "round " << round;
    }
}

TEST(ListingTree, FileFieldsAreTheLineReadersFields)
{
    // The loader finds lines and fields in one pass of its own; every record must be
    // what the line reader and splitFileLine make of its line.
    TempDir dir;
    std::mt19937 random(1812);
    // Field bits, line ends, a folder line, and whole file lines whose dates are like
    // the last one or only begin like it.
    const std::vector<std::string> pieces = {"*",
                                             "**",
                                             "\\",
                                             "\r\n",
                                             "\n",
                                             "\r",
                                             " ",
                                             "\t",
                                             "12",
                                             "-3",
                                             "0x1F",
                                             "99999999999999999999",
                                             "01.02.2004",
                                             " 9:05:07",
                                             "a.txt",
                                             "\xB8",
                                             "0\\R*30.12.1899*0\r\n",
                                             "f*1*01.02.2004\r\n",
                                             "g*2*01.02.2004*x\r\n",
                                             "h*3*01.02.20045\r\n"};
    for (int round = 0; round < 300; ++round) {
        std::string bytes = "0\\R*30.12.1899*0\r\n";
        for (size_t n = random() % 60; n > 0; --n)
            bytes += pieces[random() % pieces.size()];
        const auto path = testsupport::writeListing(dir, "1", bytes);
        const double before = text::currentDateTime();
        const ListingLoad load = loadFileTree(path);
        const double after = text::currentDateTime();
        // Starting with one empty entry makes each index equal a 1-based file Number.
        std::vector<std::string> lines{""}; // by file number
        ListingReader reader(path);
        std::string_view line;
        std::int64_t offset = 0;
        while (reader.next(line, offset))
            lines.emplace_back(line);
        // The loader and ListingReader must count the same lines, whatever line ends and pieces
        // the round produced.
        ASSERT_EQ(load.lineCount + 1, static_cast<std::int64_t>(lines.size())) << round;
        for (const TCDFileInfo& file : load.tree.files) {
            const std::string& text = lines.at(static_cast<size_t>(file.Number));
            const FileLineFields fields = splitFileLine(text);
            ASSERT_FALSE(isFolderLine(text));
            EXPECT_EQ(file.Name, fields.name) << round;
            // The size must be whatever parseListingSize makes of the same field text, so a size
            // like "0x1F" or an overflowing one is treated the same way in both places.
            EXPECT_EQ(file.Size, parseListingSize(fields.sizeText)) << round << ": " << text;
            // A date field that only begins like a date, such as "01.02.20045", does not parse,
            // and the loader falls back to the current time.
            if (const auto date = text::parseDateTime(fields.dateText)) {
                EXPECT_EQ(file.Date, *date) << round << ": " << text;
            } else {
                EXPECT_TRUE(file.Date >= before && file.Date <= after) << round << ": " << text;
            }
        }
    }
}

TEST(ListingTree, LineEndsDoNotChangeTheTree)
{
    TempDir dir;
    std::string lf = testsupport::kExampleListing;
    // Erases the "\r" of each "\r\n" and searches again from the start, leaving bare "\n" line
    // ends.
    for (size_t p; (p = lf.find("\r\n")) != std::string::npos;)
        lf.erase(p, 1);
    ListingLoad a = loadText(dir, testsupport::kExampleListing);
    ListingLoad b = loadText(dir, lf);
    ASSERT_EQ(b.tree.files.size(), a.tree.files.size());
    for (size_t i = 0; i < a.tree.files.size(); ++i) {
        EXPECT_EQ(b.tree.files[i].Name, a.tree.files[i].Name);
        // Equal numbers show that both kinds of line end count lines the same way.
        EXPECT_EQ(b.tree.files[i].Number, a.tree.files[i].Number);
    }
    EXPECT_EQ(diskNodePath(*b.tree.root()->children[0]->children[0]), "E:\\DOCS\\pack.zip|");
}
