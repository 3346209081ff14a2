#include "store/listing_format.h"
#include "store/listing_lookup.h"
#include "store/listing_tree.h"
#include "text/datetime.h"

#include "listing_fixture.h"

#include <gtest/gtest.h>

using namespace verolith;
using namespace verolith::store;
using testsupport::kExampleListing;
using testsupport::TempDir;
using testsupport::writeListing;

namespace {

const std::string kDisk = "5a1f00c2";

std::int32_t offsetOf(const std::string& listing, std::string_view lineStart)
{
    size_t p = listing.find(lineStart);
    EXPECT_NE(p, std::string::npos) << lineStart;
    return static_cast<std::int32_t>(p);
}

TNodeInfo link(std::string path, char kind = 'L', TNodeInfo* parent = nullptr)
{
    TNodeInfo node;
    node.Kind = kind;
    node.DiskId = kDisk;
    node.Path = std::move(path);
    node.Parent = parent;
    return node;
}

// Keeps the bytes of [keepFrom, keepTo) and the line ends; every other byte becomes
// "Z", so no other folder line is left to find.
void blankAllBut(const std::filesystem::path& file, size_t keepFrom, size_t keepTo)
{
    std::string bytes = testsupport::readBytes(file);
    for (size_t i = 0; i < bytes.size(); ++i)
        if ((i < keepFrom || i >= keepTo) && bytes[i] != '\r' && bytes[i] != '\n')
            bytes[i] = 'Z';
    testsupport::writeBytes(file, bytes);
}

} // namespace

TEST(ListingLookup, ListingFileIsFoundWhateverItsCase)
{
    struct Case {
        std::string folder, file, askedId;
        bool found;
    };
    const Case cases[] = {
        {"CD5a1f00c2", "Files.Lst", "5a1f00c2", true},  {"CD5a1f00c2", "files.lst", "5a1f00c2", true},
        {"cd5A1F00C2", "FILES.LST", "5a1f00c2", true},  {"CD5a1f00c2", "files1.lst", "5a1f00c2", false},
        {"CD5a1f00c2", "Files.Lst", "5a1f00c3", false}, {"CD5a1f00c2", "Files.Lst", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + "/" + c.file + " asked " + c.askedId);
        TempDir dir;
        std::filesystem::create_directories(dir / c.folder);
        testsupport::writeBytes(dir / c.folder / c.file, kExampleListing);
        auto found = findListingFile(dir.path(), c.askedId);
        ASSERT_EQ(found.has_value(), c.found);
        if (found) {
            EXPECT_EQ(*found, dir / c.folder / c.file);
        }
    }

    // An id cannot reach a listing outside the data folder.
    TempDir dir;
    std::filesystem::create_directories(dir / "data");
    writeListing(dir, "x", kExampleListing);
    EXPECT_FALSE(findListingFile(dir / "data", "/../CDx"));
    EXPECT_FALSE(findListingFile(dir / "data", "x\\..\\..\\CDx"));
}

TEST(ListingLookup, FolderByPath)
{
    TempDir dir;
    writeListing(dir, kDisk, kExampleListing);
    struct Case {
        std::string path;
        std::int32_t number;
        std::string_view line; // start of the expected line
    };
    const Case cases[] = {
        {"E:", 1, "0\\E:"},
        {"Any name", 1, "0\\E:"}, // the root is renamed after the disk in the tree
        {"E:\\DOCS", 2, "1\\DOCS"},
        {"My disc\\docs\\", 2, "1\\DOCS"},
        {"E:\\DOCS\\PACK.ZIP|", 4, "2\\pack.zip|"},
        {"E:\\DOCS\\pack.zip", -1, {}}, // the marker is part of the name
        {"E:\\DOC", -1, {}},
        {"E:\\readme.txt", -1, {}},
        {"E:\\DOCS\\pack.zip|\\a.txt", -1, {}},
        {"E:\\pack.zip|", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TNodeInfo node = link(c.path);
        bool found = findFolderInListing(dir.path(), node);
        EXPECT_EQ(found, c.number > 0);
        EXPECT_EQ(node.Number, c.number);
        EXPECT_EQ(node.ListOffset, c.number > 0 ? offsetOf(kExampleListing, c.line) : -1);
    }

    TNodeInfo otherDisk = link("E:\\DOCS");
    otherDisk.DiskId = "99";
    otherDisk.ListOffset = 22;
    otherDisk.Number = 2;
    EXPECT_FALSE(findFolderInListing(dir.path(), otherDisk));
    EXPECT_EQ(otherDisk.Number, 2); // no listing read: nothing learnt, nothing changed
}

TEST(ListingLookup, SecondLookupReadsOnlyTheCachedLine)
{
    TempDir dir;
    auto file = writeListing(dir, kDisk, kExampleListing);
    TNodeInfo node = link("E:\\DOCS\\pack.zip|", 'A');
    ASSERT_TRUE(findFolderInListing(dir.path(), node));
    const std::int32_t offset = node.ListOffset, number = node.Number;

    size_t lineEnd = kExampleListing.find('\r', static_cast<size_t>(offset));
    blankAllBut(file, static_cast<size_t>(offset), lineEnd);

    EXPECT_TRUE(findFolderInListing(dir.path(), node));
    EXPECT_EQ(node.ListOffset, offset);
    EXPECT_EQ(node.Number, number);
    // Without the cache the damaged listing no longer has the folder.
    TNodeInfo fresh = link(node.Path, 'A');
    EXPECT_FALSE(findFolderInListing(dir.path(), fresh));
}

TEST(ListingLookup, StaleCacheIsSearchedAgain)
{
    TempDir dir;
    const std::string listing = "0\\E:*30.12.1899*0\r\n"
                                "1\\DOCS*01.01.2000*0\r\n"
                                "1\\DOC*01.01.2000*0\r\n"
                                "2\\DOC*01.01.2000*0\r\n";
    writeListing(dir, kDisk, listing);
    const std::int32_t docs = offsetOf(listing, "1\\DOCS"), doc = offsetOf(listing, "1\\DOC*");
    const std::int32_t deepDoc = offsetOf(listing, "2\\DOC");
    struct Case {
        std::string path;
        std::int32_t cachedOffset, cachedNumber;
        std::int32_t offset, number;
    };
    const Case cases[] = {
        {"E:\\DOC", docs, 2, doc, 3},             // a longer name is not a match
        {"E:\\DOC", deepDoc, 4, doc, 3},          // same name, another depth
        {"E:\\DOC", doc + 1, 3, doc, 3},          // not the start of a line
        {"E:\\DOC", 100000, 3, doc, 3},           // beyond the end
        {"E:\\DOCS", docs, -1, docs, 2},          // number unknown
        {"E:\\DOCS\\GONE", docs, 2, -1, -1},      // cleared when the folder is gone
        {"E:\\DOC\\DOC", deepDoc, 4, deepDoc, 4}, // valid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " cached at " + std::to_string(c.cachedOffset));
        TNodeInfo node = link(c.path);
        node.ListOffset = c.cachedOffset;
        node.Number = c.cachedNumber;
        EXPECT_EQ(findFolderInListing(dir.path(), node), c.number > 0);
        EXPECT_EQ(node.ListOffset, c.offset);
        EXPECT_EQ(node.Number, c.number);
    }
}

TEST(ListingLookup, SearchStartsAfterACachedParentLink)
{
    TempDir dir;
    const std::string listing = "0\\E:*30.12.1899*0\r\n"         // 1
                                "1\\soft*01.01.2000*0\r\n"       // 2
                                "1\\other*01.01.2000*0\r\n"      // 3
                                "2\\tools.zip|*01.01.2000*0\r\n" // 4
                                "x.txt*1*01.01.2000\r\n"         // 5
                                "3\\bin*01.01.2000*0\r\n"        // 6
                                "4\\deep*01.01.2000*0\r\n";      // 7
    auto file = writeListing(dir, kDisk, listing);
    const std::int32_t archive = offsetOf(listing, "2\\tools.zip|");

    TNodeInfo top = link("E:\\other\\tools.zip|", 'A');
    ASSERT_TRUE(findFolderInListing(dir.path(), top));
    ASSERT_EQ(top.ListOffset, archive);
    // Only the parent's line and what follows it are left to read.
    blankAllBut(file, static_cast<size_t>(archive), listing.size());

    TNodeInfo uncached = link("E:\\other\\tools.zip|\\bin", 'L', &top);
    TNodeInfo child = link("E:\\other\\tools.zip|\\BIN\\deep", 'L', &uncached);
    EXPECT_TRUE(findFolderInListing(dir.path(), child));
    EXPECT_EQ(child.Number, 7);
    EXPECT_EQ(child.ListOffset, offsetOf(listing, "4\\deep"));
    EXPECT_EQ(uncached.ListOffset, -1); // passed over, not resolved

    // A parent that does not keep positions, or a path that is not below the
    // parent's, sends the search to the top, where nothing is left to find.
    TNodeInfo folder = link("E:\\other\\tools.zip|", 'F');
    folder.ListOffset = top.ListOffset;
    folder.Number = top.Number;
    TNodeInfo underFolder = link("E:\\other\\tools.zip|\\bin", 'L', &folder);
    EXPECT_FALSE(findFolderInListing(dir.path(), underFolder));
    TNodeInfo elsewhere = link("E:\\soft\\bin", 'L', &top);
    EXPECT_FALSE(findFolderInListing(dir.path(), elsewhere));
}

TEST(ListingLookup, EveryLoadedFolderIsFoundWithItsFiles)
{
    // A listing as a scan writes it; each folder of the loaded tree must be found
    // by its catalogue path at its own line, with the same files.
    std::string listing;
    const double date = text::encodeDateTime({2010, 5, 6, 7, 8, 9, 0}).value();
    appendFolderLine(listing, 0, "E:", 0.0, 0);
    appendFileLine(listing, "root.txt", 1, date);
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        appendFolderLine(listing, 1, "dir" + n, date, 0);
        appendFileLine(listing, "f" + n, 3'000'000'000LL + i, date);
        appendFolderLine(listing, 2, "sub" + n, date, 0);
        appendFileLine(listing, "g" + n, i, date);
        appendFileLine(listing, "h" + n, i, date);
        appendArchiveFolderLine(listing, 2, "arc" + n + ".zip", date, 0);
        appendFileLine(listing, "m" + n, i, date);
        appendFolderLine(listing, 3, "in" + n, date, 0);
        appendFileLine(listing, "k" + n, i, date);
    }
    TempDir dir;
    auto file = writeListing(dir, kDisk, listing);
    ListingLoad load = loadFileTree(file);
    ASSERT_EQ(load.status, ListingStatus::Loaded);

    std::vector<const TDiskTreeNode*> stack{load.tree.root()};
    int checked = 0;
    while (!stack.empty()) {
        const TDiskTreeNode* node = stack.back();
        stack.pop_back();
        for (const auto& child : node->children)
            stack.push_back(child.get());
        SCOPED_TRACE(diskNodePath(*node));
        TNodeInfo info = link(diskNodePath(*node));
        std::vector<TFileInfo> files{TFileInfo{}};
        ASSERT_TRUE(readFolderFiles(dir.path(), info, files));
        EXPECT_EQ(info.Number, node->info.Number);
        const TFileRange& range = node->info.FileRange;
        ASSERT_EQ(files.size(), static_cast<size_t>(range.count()));
        for (size_t i = 0; i < files.size(); ++i) {
            const TCDFileInfo& expected = load.tree.files[static_cast<size_t>(range.first) + i];
            EXPECT_EQ(files[i].Name, expected.Name);
            EXPECT_EQ(files[i].Number, expected.Number);
            EXPECT_EQ(files[i].Size, expected.Size);
            EXPECT_EQ(files[i].Date, expected.Date);
            EXPECT_EQ(files[i].DiskId, kDisk);
            EXPECT_EQ(files[i].Path, "\\" + info.Path);
            EXPECT_EQ(files[i].IconIndex, -2);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 1 + 3 * 4);
}

TEST(ListingLookup, FolderFilesOfTheExample)
{
    TempDir dir;
    writeListing(dir, kDisk, kExampleListing + "\r\nlate.txt*9*01.01.2000\r\n");
    TNodeInfo pack = link("E:\\DOCS\\pack.zip|", 'A');
    std::vector<TFileInfo> files;
    ASSERT_TRUE(readFolderFiles(dir.path(), pack, files));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].Name, "a.txt");
    EXPECT_EQ(files[0].Number, 5);
    EXPECT_EQ(files[0].Size, 3000);
    EXPECT_EQ(files[0].Path, "\\E:\\DOCS\\pack.zip|");
    EXPECT_EQ(files[1].Name, "late.txt");
    EXPECT_EQ(files[1].Number, 7); // the empty line 6 still counts

    TNodeInfo gone = link("E:\\NOPE");
    EXPECT_FALSE(readFolderFiles(dir.path(), gone, files));
    EXPECT_TRUE(files.empty());
}

TEST(ListingLookup, FolderLineOfASearchResultsNode)
{
    TempDir dir;
    const std::string listing = "0\\E:*30.12.1899*0\r\n"        // 1
                                "1\\DOCS*01.01.2000*0\r\n"      // 2
                                "2\\pack.zip|*01.01.2000*0\r\n" // 3
                                "1\\A*01.01.2000*0\r\n"         // 4
                                "1\\B*01.01.2000*0\r\n"         // 5
                                "2\\X*01.01.2000*0\r\n"         // 6
                                "11\\DOC*01.01.2000*0\r\n";     // 7 (damaged level, must not pass for 1\DOC)
    writeListing(dir, kDisk, listing);
    using Names = std::vector<std::string>;
    struct Case {
        Names names;
        std::int32_t number;
    };
    const Case cases[] = {
        {{"My disc"}, 1},
        {{"My disc", "DOCS"}, 2},
        {{"My disc", "DOCS", "pack.zip"}, 3},
        {{"My disc", "DOCS", "pack.zip|"}, 3},
        {{"My disc", "B", "X"}, 6},
        {{"My disc", "DOC"}, -1},
        {{"My disc", "docs"}, -1},
        {{"My disc", "A", "X"}, -1}, // X lies under B, not under A
        {{}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.names));
        EXPECT_EQ(findFolderLine(dir.path(), kDisk, c.names), c.number);
    }
    EXPECT_EQ(findFolderLine(dir.path(), "absent", Names{"d", "DOCS"}), -1);
}

// A folder at the very end of a listing of many pieces, looked up fresh, through its
// cached position, below a cached parent, and with positions made stale by a rescan
// that moved every line: each time its own line and the files the loaded tree has.
TEST(ListingLookup, AFolderAtTheEndOfALargeListing)
{
    auto listingWith = [](const std::string& extra) {
        std::string listing;
        appendFolderLine(listing, 0, "E:", 0.0, 0);
        listing += extra;
        for (int k = 0; k < 3000; ++k) {
            appendFolderLine(listing, 1 + k % 2, "folder " + std::to_string(k), 38000.5, 0);
            appendFileLine(listing, "file " + std::to_string(k) + ".txt", k, 38000.25);
        }
        appendFolderLine(listing, 1, "last", 38000.5, 0);
        appendFolderLine(listing, 2, "target", 38000.5, 0);
        for (int k = 0; k < 40; ++k)
            appendFileLine(listing, "song " + std::to_string(k) + ".mp3", 4'000'000 + k, 38001.25);
        return listing;
    };
    TempDir dir;
    const std::string target = "E:\\last\\target";
    auto expectFound = [&](TNodeInfo& node, const std::string& listing) {
        std::vector<TFileInfo> files;
        ASSERT_TRUE(readFolderFiles(dir.path(), node, files));
        const std::string line = "2\\target*";
        EXPECT_EQ(node.ListOffset, static_cast<std::int32_t>(listing.rfind(line)));
        ListingLoad load = loadFileTree(dir / ("CD" + kDisk) / "Files.Lst");
        const TDiskTreeNode* folder = load.tree.root()->children.back()->children.back().get();
        ASSERT_EQ(diskNodePath(*folder), target);
        EXPECT_EQ(node.Number, folder->info.Number);
        ASSERT_EQ(files.size(), 40u);
        EXPECT_EQ(files.back().Name, "song 39.mp3");
        EXPECT_EQ(files.back().Number, load.tree.files.back().Number);
        EXPECT_EQ(files.back().Size, load.tree.files.back().Size);
    };

    const std::string first = listingWith("");
    ASSERT_GT(first.size(), 8u * 16 * 1024);
    writeListing(dir, kDisk, first);
    TNodeInfo parent = link("E:\\last");
    TNodeInfo node = link(target);
    ASSERT_TRUE(findFolderInListing(dir.path(), parent));
    SCOPED_TRACE("fresh");
    expectFound(node, first);
    TNodeInfo child = link(target, 'L', &parent);
    expectFound(child, first);
    expectFound(node, first); // through the cache

    // Rescanned with a line more near the top: every cached position is stale.
    const std::string moved = listingWith("early.txt*1*01.01.2000\r\n");
    writeListing(dir, kDisk, moved);
    TNodeInfo staleChild = link(target, 'L', &parent);
    SCOPED_TRACE("stale");
    expectFound(staleChild, moved);
    expectFound(node, moved);
    // Cut short, the folder gone: the position is beyond the end.
    writeListing(dir, kDisk, moved.substr(0, moved.size() / 2));
    EXPECT_FALSE(findFolderInListing(dir.path(), node));
    EXPECT_EQ(node.ListOffset, -1);
    EXPECT_EQ(node.Number, -1);
}

// A listing that reads differently each time is not read through: the cached position
// is kept, as when it cannot be opened.
TEST(ListingLookup, AListingChangingWhileReadKeepsTheCache)
{
    TempDir dir;
    auto file = writeListing(dir, kDisk, kExampleListing);
    std::filesystem::remove(file);
    std::filesystem::create_symlink("/proc/self/status", file);
    TNodeInfo node = link("E:\\DOCS");
    node.ListOffset = 22;
    node.Number = 2;
    std::vector<TFileInfo> files{TFileInfo{}};
    EXPECT_FALSE(readFolderFiles(dir.path(), node, files));
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(node.ListOffset, 22);
    EXPECT_EQ(node.Number, 2);
    EXPECT_EQ(findFolderLine(dir.path(), kDisk, std::vector<std::string>{"d", "DOCS"}), -1);
}
