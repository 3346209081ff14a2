// The one-pass listing walk: the folder path of each entry, archives and their
// members, and lines of damaged listings.

#include "store/listing_entries.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace verolith;
using verolith::testsupport::TempDir;
using verolith::testsupport::writeBytes;

namespace {

// Writes the listing as Files.Lst in the directory, walks it once, and renders each entry as its
// number, D for a folder or F for a file, the folder path, a bar, the name, and " in" for an
// archive member, so a case compares one string per entry.
std::vector<std::string> walk(const TempDir& dir, std::string_view listing)
{
    writeBytes(dir / "Files.Lst", listing);
    std::vector<std::string> seen;
    store::forEachListingEntry(dir / "Files.Lst", [&](const store::ListingEntry& e) {
        seen.push_back(std::to_string(e.number) + (e.folder ? " D " : " F ") + *e.path + "|" + std::string(e.name)
                       + (e.inArchive ? " in" : ""));
        return true;
    });
    return seen;
}

TEST(ListingEntries, PathsOfFoldersFilesAndArchiveMembers)
{
    TempDir dir;
    EXPECT_EQ(walk(dir, "0\\E:*30.12.1899*0\r\n"
                        "root.txt*1*01.01.2001\r\n"
                        "1\\soft*01.01.2001*0\r\n"
                        "2\\tools.zip|*01.01.2001*0\r\n"
                        "3\\bin*01.01.2001*0\r\n"
                        "a.exe*1*01.01.2001\r\n"
                        "1\\docs*01.01.2001*0\r\n"
                        "\r\n"
                        "b.txt*1*01.01.2001\r\n"),
              (std::vector<std::string>{
                  "1 D |E:", "2 F |root.txt", "3 D \\soft|soft", "4 D \\soft\\tools.zip||tools.zip|",
                  "5 D \\soft\\tools.zip|\\bin|bin in", "6 F \\soft\\tools.zip|\\bin|a.exe in", "7 D \\docs|docs",
                  "9 F \\docs|b.txt", // the empty line keeps its number
              }));
}

TEST(ListingEntries, DamagedLevelsHangBelowTheLastFolder)
{
    TempDir dir;
    // Level 5 right after the root hangs "deep" one below it. The unreadable level "x" hangs below
    // "deep", and level 1 returns "top" to just under the root.
    EXPECT_EQ(walk(dir, "0\\E:*30.12.1899*0\r\n"
                        "5\\deep*01.01.2001*0\r\n"
                        "x\\odd*01.01.2001*0\r\n"
                        "1\\top*01.01.2001*0\r\n"),
              (std::vector<std::string>{"1 D |E:", "2 D \\deep|deep", "3 D \\deep\\odd|odd", "4 D \\top|top"}));
    // A listing that is not there is reported as Missing for the whole pass.
    EXPECT_EQ(store::forEachListingEntry(dir / "missing.lst", [](const store::ListingEntry&) { return true; }),
              store::ListingPass::Missing);
}

} // namespace
