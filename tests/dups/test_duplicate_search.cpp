// Duplicate groups over a small catalogue written in the catalogue's own formats, with
// archive members among the copies and a hash container on one disk.

#include "dups/duplicate_search.h"
#include "store/content_hashes.h"
#include "store/disk_list.h"
#include "store/listing_entries.h"
#include "support/temp_dir.h"
#include "text/fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace verolith;
using verolith::testsupport::TempDir;
using verolith::testsupport::writeBytes;
namespace fs = std::filesystem;

namespace {

std::string hashEntry(int number, std::uint64_t hash)
{
    const std::string name = std::to_string(number) + store::kHashEntrySuffix;
    std::string entry(1, static_cast<char>(name.size()));
    entry += name;
    entry += std::string("\x08\0\0\0", 4);
    entry += store::encodeContentHash(hash);
    return entry;
}

class Duplicates : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path data = home_ / "data";
        fs::create_directories(data / "CDAAAA0001");
        fs::create_directories(data / "CDFLD2");
        writeBytes(data / "CD.lst", "AAAA0001*Disc A*A*0*0*0**\r\nFLD2*Folder B*/b*0*0*0**\r\n");
        // Disc A: song.mp3 twice (once in a ZIP), notes.txt, a.bin and b.bin of one content.
        writeBytes(data / "CDAAAA0001" / "Files.Lst", "0\\E:*30.12.1899*0\r\n"                // 1
                                                      "song.mp3*4000*01.02.2004 10:15:00\r\n" // 2
                                                      "a.bin*500*03.03.2003\r\n"              // 3
                                                      "1\\music*01.02.2004*0\r\n"             // 4
                                                      "b.bin*500*04.04.2004\r\n"              // 5
                                                      "empty.txt*0*01.01.2001\r\n"            // 6
                                                      "1\\pack.zip|*01.02.2004*0\r\n"         // 7
                                                      "2\\inner*01.02.2004*0\r\n"             // 8
                                                      "SONG.MP3*4000*05.05.2005\r\n");        // 9
        writeBytes(data / "CDAAAA0001" / store::kHashContainerName, hashEntry(3, 77) + hashEntry(5, 77));
        // Folder B: song.mp3 again, notes.txt of another size, empty.txt again.
        writeBytes(data / "CDFLD2" / "Files.Lst", "0\\b*30.12.1899*0\r\n"
                                                  "song.mp3*4000*01.02.2004 10:15:00\r\n"
                                                  "a.bin*500*03.03.2003\r\n"
                                                  "empty.txt*0*01.01.2001\r\n");
        list_ = store::parseDiskList(testsupport::readBytes(data / "CD.lst"));
        for (const auto& disk : list_.disks)
            disks_.push_back(disk.get());
    }

    // Each group as "size: disk:path\name,..." for comparing.
    std::vector<std::string> groups(dups::DuplicateKey by, std::int64_t minSize = 1)
    {
        const dups::DuplicateRun run = dups::findDuplicates(home_ / "data", disks_, {by, minSize});
        std::vector<std::string> out;
        for (const auto& g : run.groups) {
            std::string text = std::to_string(g.size) + ":";
            for (const auto& f : g.entries)
                text += " " + f.DiskId + ":" + f.Path + "\\" + f.Name + "#" + std::to_string(f.Number);
            out.push_back(text);
        }
        return out;
    }

    TempDir home_;
    store::DiskList list_;
    std::vector<const store::TCDInfo*> disks_;
};

TEST_F(Duplicates, ByNameAndSizeIncludesArchiveMembersLargestWasteFirst)
{
    EXPECT_EQ(groups(dups::DuplicateKey::NameSize),
              (std::vector<std::string>{
                  "4000: AAAA0001:\\song.mp3#2 AAAA0001:\\pack.zip|\\inner\\SONG.MP3#9 FLD2:\\song.mp3#2",
                  "500: AAAA0001:\\a.bin#3 FLD2:\\a.bin#3",
              }));
    // Empty files waste nothing and stay out unless asked for.
    EXPECT_EQ(groups(dups::DuplicateKey::NameSize, 0).back(), "0: AAAA0001:\\music\\empty.txt#6 FLD2:\\empty.txt#4");
}

TEST_F(Duplicates, BySizeAndDate)
{
    EXPECT_EQ(groups(dups::DuplicateKey::SizeDate),
              (std::vector<std::string>{"4000: AAAA0001:\\song.mp3#2 FLD2:\\song.mp3#2",
                                        "500: AAAA0001:\\a.bin#3 FLD2:\\a.bin#3"}));
}

TEST_F(Duplicates, ByHashWhereStoredElseByNameAndSize)
{
    // a.bin and b.bin share a hash on disc A; folder B's a.bin has none, so it pairs
    // with nothing hashed, and the songs (no hashes) still pair by name and size.
    EXPECT_EQ(groups(dups::DuplicateKey::Hash),
              (std::vector<std::string>{
                  "4000: AAAA0001:\\song.mp3#2 AAAA0001:\\pack.zip|\\inner\\SONG.MP3#9 FLD2:\\song.mp3#2",
                  "500: AAAA0001:\\a.bin#3 AAAA0001:\\music\\b.bin#5",
              }));
}

TEST_F(Duplicates, ChosenDisksMissingListingsAndStop)
{
    disks_.pop_back();
    EXPECT_EQ(groups(dups::DuplicateKey::NameSize),
              (std::vector<std::string>{"4000: AAAA0001:\\song.mp3#2 AAAA0001:\\pack.zip|\\inner\\SONG.MP3#9"}));

    fs::remove(home_ / "data" / "CDAAAA0001" / "Files.Lst");
    const dups::DuplicateRun run = dups::findDuplicates(home_ / "data", disks_, {});
    EXPECT_TRUE(run.groups.empty());
    EXPECT_EQ(run.unreadableDisks, std::vector<std::string>{"AAAA0001"});

    dups::DuplicateCallbacks stop;
    stop.stopRequested = [] { return true; };
    EXPECT_TRUE(dups::findDuplicates(home_ / "data", disks_, {}, stop).stopped);
}

// A listing replaced after the search has read it (a rescan saved meanwhile) holds other
// lines at the places the search noted: that disk is reported, never misread.
TEST_F(Duplicates, ListingReplacedDuringTheSearchIsReportedNotMisread)
{
    const fs::path listing = home_ / "data" / "CDFLD2" / "Files.Lst";
    dups::DuplicateCallbacks callbacks;
    callbacks.progress = [&](std::size_t done, std::size_t total) {
        if (done == total) {
            writeBytes(fs::path(listing) += ".new", "0\\b*30.12.1899*0\r\n"
                                                    "other.txt*9*01.01.2001\r\n"
                                                    "song.mp3*4000*01.02.2004 10:15:00\r\n");
            fs::rename(fs::path(listing) += ".new", listing);
        }
    };
    const dups::DuplicateRun run = dups::findDuplicates(home_ / "data", disks_, {}, callbacks);
    EXPECT_EQ(run.unreadableDisks, std::vector<std::string>{"FLD2"});
    ASSERT_EQ(run.groups.size(), 1u);
    for (const store::TFileInfo& f : run.groups.front().entries)
        EXPECT_EQ(f.DiskId, "AAAA0001");
}

// The search reads each file of a group again at its place in the listing: its folder
// path and number must be the ones the listing walk gives, whatever the line ends,
// blank lines, padded lines and damaged levels.
TEST(DuplicatePlaces, PathsAndNumbersAreTheListingWalks)
{
    TempDir home;
    const fs::path data = home / "data";
    fs::create_directories(data / "CDFLD1");
    writeBytes(data / "CD.lst", "FLD1*One*/a*0*0*0**\r\n");
    const std::string listing = "0\\E:*30.12.1899*0\r\n"
                                "a.txt*10*01.01.2001\r\n"
                                "1\\soft*01.01.2001*0\n"
                                "\r\n"
                                "  A.TXT *10*02.02.2002  \r"
                                "7\\deep*01.01.2001*0\r\n"
                                "a.txt*10*01.01.2001\r\n"
                                "x\\odd*01.01.2001*0\r\n"
                                "a.txt*10*01.01.2001\r\n"
                                "2\\pack.zip|*01.01.2001*99\r\n"
                                "3\\in*01.01.2001*0\r\n"
                                "a.txt*10*01.01.2001\r\n"
                                "0\\second root*01.01.2001*0\r\n"
                                "a.txt*10*01.01.2001";
    writeBytes(data / "CDFLD1" / "Files.Lst", listing);
    std::set<std::string> walked;
    store::forEachListingEntry(data / "CDFLD1" / "Files.Lst", [&](const store::ListingEntry& e) {
        if (!e.folder)
            walked.insert(std::to_string(e.number) + " " + *e.path + "\\" + std::string(text::trimBlanks(e.name)));
        return true;
    });
    const store::DiskList list = store::parseDiskList(testsupport::readBytes(data / "CD.lst"));
    const dups::DuplicateRun run = dups::findDuplicates(data, {list.disks.front().get()}, {});
    ASSERT_EQ(run.groups.size(), 1u);
    std::set<std::string> found;
    for (const store::TFileInfo& f : run.groups.front().entries)
        found.insert(std::to_string(f.Number) + " " + f.Path + "\\" + f.Name);
    EXPECT_EQ(found, walked);
    EXPECT_EQ(found.size(), 6u);
}

} // namespace
