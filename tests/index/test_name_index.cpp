#include "index/background_index_build.h"
#include "index/name_candidates.h"
#include "index/name_index.h"
#include "index/name_index_builder.h"
#include "search_fixture.h"
#include "store/file_io.h"
#include "support/writer_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include <unistd.h>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// Everything a result carries, so that the index and the walk are compared whole.
std::vector<std::string> records(const search::SearchRun& run)
{
    std::vector<std::string> out;
    for (const auto& f : run.results)
        out.push_back(f.DiskId + "|" + f.Path + "|" + f.Name + "|" + std::to_string(f.Size) + "|"
                      + std::to_string(f.Date) + "|" + std::to_string(f.Number));
    return out;
}

search::CriteriaInput masks(const std::string& text)
{
    search::CriteriaInput input;
    input.maskText = text;
    return input;
}

// Two disks whose listings hold what the walk has rules for: Cyrillic and escaped
// names, names without an extension or made of one, files before the first folder,
// blanks to trim, empty lines, lone CR and LF ends, a line longer than 255 bytes,
// archives, a folder with an empty name and a level jump.
class IndexedCatalogue : public SearchCatalogue {
public:
    IndexedCatalogue()
    {
        const std::string longName(300, 'w');
        addDisk("d1", "Disk 1",
                Listing()
                        .file("before.txt")
                        .folder(0, "E:")
                        .file("readme")
                        .file(".profile")
                        .file("a.txt.bak")
                        .file(cp1251("Отчёт 2004.DOC"), 5000)
                        .file("x<5B>1<5D>.txt")
                        .file("name<5C>with backslash.txt")
                        .raw("  padded.txt *7*01.02.2004 10:15:00 ")
                        .raw("")
                        .folder(1, "music")
                        .file("track01.mp3", 3'000'000)
                        .file("cover.jpg", 70'000, day(2003, 5, 1))
                        .folder(2, cp1251("Рок"))
                        .file("song.MP3")
                        .file(longName + ".txt")
                        .archive(2, "pack.zip")
                        .file("inner.txt")
                        .folder(3, "deep")
                        .file("deep.mp3")
                        .folder(1, "")
                        .file("orphan.txt")
                        .folder(3, "jump")
                        .file("lost.txt")
                        .folder(1, "docs.old")
                        .file("report.doc", 1024)
                        .bytes
                    + "lonecr.txt*1*01.02.2004\rlonelf.txt*2*01.02.2004\nlast.mp3*3*01.02.2004");
        addDisk("d2", cp1251("Диск 2"),
                Listing()
                    .folder(0, "E:")
                    .folder(1, "readme files")
                    .file("a.doc")
                    .file("b.mp3")
                    .folder(1, "music 2")
                    .file("c.mp3")
                    .file("d.mp3")
                    .folder(1, "short")
                    .file("e.txt")
                    .folder(1, "late")
                    .file("f.mp3")
                    .bytes);
    }

    index::IndexBuildReport build()
    {
        index::IndexBuildReport report;
        EXPECT_FALSE(index::writeNameIndex(writerLock(dir.path()), list, &report));
        return report;
    }

    search::SearchRun runWith(const search::CriteriaInput& input, bool useIndex)
    {
        auto names = useIndex ? index::NameIndex::open(dir.path()) : nullptr;
        search::SearchEnvironment env{dir.path(), list, typeNames};
        env.names = names.get();
        return search::searchDisks(env, allDisks(), search::convertCondition(input), search::SearchMode::Search);
    }

    // The results through the index, checked against the walk; the number of disks
    // the index answered for.
    size_t expectSameAsWalk(const search::CriteriaInput& input, const std::string& what)
    {
        const auto walked = runWith(input, false);
        const auto indexed = runWith(input, true);
        EXPECT_EQ(records(indexed), records(walked)) << what;
        EXPECT_EQ(walked.disksFromIndex, 0u);
        return indexed.disksFromIndex;
    }

    std::filesystem::path listing(const std::string& id) { return folder(id) / "Files.Lst"; }
};

TEST(NameIndex, MasksAndCriteriaGiveTheWalksResults)
{
    IndexedCatalogue c;
    const auto report = c.build();
    EXPECT_EQ(report.indexedDisks, 2u);
    const std::vector<std::string> masksTable = {
        "readme",          // no star: "*readme*", files and a folder path
        "*",               // every name
        "*.*",             // the dot rule: names without an extension too
        "*.",              // only names without an extension
        "*.txt",           // an extension: also inside archives
        "*.mp3;*.jpg",     // two masks
        "*.mp3; *.jpg",    // a blank begins the second mask
        "track0?.mp3",     // "?"
        "?rack*",          // "?" first: every name is looked at
        "*?",              // fits no name
        "a.txt.bak",       // an exact name
        "*.bak*",          // the last extension inside a name
        cp1251("*отчёт*"), // Cyrillic, folded
        cp1251("рок"),     // a Cyrillic folder path
        "x[1].txt",        // "[" also as the old escape "<5b>"
        "*<5c>*",          // an escape's own text
        "*www*",           // the long line
        "padded*",         // a trimmed line
        "*music*",         // a folder: everything below it
        "*\\music\\*",     // a path with backslashes
        "*lone*",          // lone CR and LF line ends
        "before*",         // before the first folder line
        "*jump*;*lost*",   // below a level jump
        "*mp3*;*music 2*", // names that fit inside a folder that fits, then a shorter folder
        "docs.*",          // a folder's dot rule
        ",",               // no mask at all
        "zzz",             // nothing
    };
    for (const std::string& m : masksTable)
        EXPECT_EQ(c.expectSameAsWalk(masks(m), m), 2u) << m;

    auto withCriteria = masks("*.mp3;*.doc;*.jpg");
    withCriteria.minKilobytes = 1;
    withCriteria.maxKilobytes = 100;
    withCriteria.firstDate = day(2003, 6, 1);
    EXPECT_EQ(c.expectSameAsWalk(withCriteria, "size and date"), 2u);
    auto typed = masks("*");
    typed.typeText = "mp3";
    EXPECT_EQ(c.expectSameAsWalk(typed, "type"), 2u);
    // Descriptions are not in the index: the listings answer.
    auto described = masks("*");
    described.descriptionText = "x";
    EXPECT_EQ(c.expectSameAsWalk(described, "description"), 0u);
    search::CriteriaInput sizeOnly;
    sizeOnly.minKilobytes = 1;
    EXPECT_EQ(c.expectSameAsWalk(sizeOnly, "no mask"), 0u);
}

TEST(NameIndex, AStaleSectionIsPassedOverAndMadeAnew)
{
    IndexedCatalogue c;
    c.build();
    // Rescanned: a new listing renamed over the old one.
    writeBytes(c.folder("d2") / "new", Listing().folder(0, "E:").file("fresh.mp3").bytes);
    std::filesystem::rename(c.folder("d2") / "new", c.listing("d2"));
    EXPECT_EQ(c.expectSameAsWalk(masks("*.mp3"), "rescanned"), 1u);
    // Edited by hand in place, the size kept: after a pause, so that the change times
    // differ on a file system that keeps them in coarse steps.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        std::fstream f(c.listing("d1"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0);
        f << "BEFORE";
    }
    EXPECT_EQ(c.expectSameAsWalk(masks("*before*"), "edited"), 0u);
    // A disk gone from the list is not searched, whatever the index holds.
    c.list.disks.pop_back();
    EXPECT_EQ(c.expectSameAsWalk(masks("*"), "deleted"), 0u);

    const auto report = c.build();
    EXPECT_EQ(report.indexedDisks, 1u);
    EXPECT_EQ(c.expectSameAsWalk(masks("*before*"), "made anew"), 1u);
    // An unchanged listing keeps its section, copied into the new file.
    EXPECT_EQ(c.build().keptDisks, 1u);
    EXPECT_EQ(c.expectSameAsWalk(masks("*.txt;*before*"), "kept"), 1u);
}

TEST(NameIndex, ADamagedIndexIsNeverTrustedAndIsMadeAnew)
{
    IndexedCatalogue c;
    c.build();
    const auto path = c.dir.path() / index::kNameIndexFileName;
    const std::string good = *store::readWholeFile(path);
    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string flipped = good;
    flipped[good.size() - 40] ^= 0x20; // a byte of the last section's names or folder lines
    std::string zeroed = good;
    std::fill(zeroed.begin() + 200, zeroed.begin() + 260, '\0');
    const std::vector<Damage> damages = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"a flipped byte", flipped},
        {"zeroed bytes", zeroed},
        {"not an index", std::string(good.size(), 'x')},
        {"empty", ""},
    };
    for (const Damage& d : damages) {
        writeBytes(path, d.bytes);
        EXPECT_LT(c.expectSameAsWalk(masks("*.txt;*.mp3"), d.what), 2u) << d.what;
        const auto report = c.build();
        EXPECT_GE(report.indexedDisks, 1u) << d.what;
        EXPECT_EQ(c.expectSameAsWalk(masks("*.txt;*.mp3"), d.what), 2u) << d.what;
    }
}

// A disk whose names fill several blocks of the index, so that the filters decide
// which blocks are read: rare names far from the start, names whose trigrams are all
// common but which are not there, short texts the filters cannot answer.
class LargeCatalogue : public IndexedCatalogue {
public:
    LargeCatalogue()
    {
        Listing big;
        big.folder(0, "E:");
        for (int f = 0; f < 120; ++f) {
            big.folder(1, "folder " + std::to_string(f));
            for (int k = 0; k < 100; ++k)
                big.file("photo " + std::to_string(f * 100 + k) + ".jpg", 1000 + k);
            if (f == 100)
                big.file("Quarterly Report.xls").file(cp1251("Смета.doc"));
        }
        big.folder(1, "archive2004").file("inside.txt");
        addDisk("big", "Big", big.bytes);
    }
};

TEST(NameIndex, BlockFiltersReadOnlyWhatMayFit)
{
    LargeCatalogue c;
    c.build();
    const std::vector<std::string> masksTable = {
        "*report*",        // a rare name in a late block
        cp1251("*смета*"), // Cyrillic, folded, in a late block
        "photo 1.jpg",     // the first block only
        "*photo 119*",     // the last blocks
        "*1.jp*",          // common trigrams everywhere
        "*otop*",          // every trigram is common, the text is nowhere
        "*.x*",            // too short for a trigram
        "*2004*",          // only a folder holds it: all files below it fit
        "*nothing*",
    };
    for (const std::string& m : masksTable)
        EXPECT_EQ(c.expectSameAsWalk(masks(m), m), 3u) << m;

    // Damage in a late block's names or in the filters: that disk is read whole.
    const auto path = c.dir.path() / index::kNameIndexFileName;
    const std::string good = *store::readWholeFile(path);
    const size_t report = good.find("quarterly report");
    ASSERT_NE(report, std::string::npos);
    index::FileHeader header;
    std::memcpy(&header, good.data(), sizeof header);
    index::SectionHeader big{};
    for (std::uint32_t k = 0; k < header.sectionCount; ++k) {
        std::memcpy(static_cast<void*>(&big), good.data() + sizeof header + k * sizeof big, sizeof big);
        if (std::string(big.diskId) == "big")
            break;
    }
    ASSERT_GT(big.blockCount, 8u); // or the filters would not be tested
    const size_t lastFilter = big.dataOffset + index::layoutOf(big).namesOffset() - 100;
    for (size_t at : {report + 3, lastFilter}) {
        std::string damaged = good;
        damaged[at] ^= 0x10;
        writeBytes(path, damaged);
        EXPECT_EQ(c.expectSameAsWalk(masks("*report*"), "damaged"), 2u) << at;
    }
}

// Where each candidate line starts and what the search reads at once from there:
// neighbours within the gap join it, up to the most; where a longer line hides the
// offsets, the fallback and no start; the next folder's lines are placed again.
TEST(NameIndex, CandidateReadsJoinNeighbours)
{
    SearchCatalogue c;
    const std::string bytes = Listing()
                                  .folder(0, "E:")
                                  .file("one.txt")
                                  .file("two.txt")
                                  .file("three.txt")
                                  .file(std::string(300, 'w'))
                                  .file("after long.txt")
                                  .folder(1, "next")
                                  .file("four.txt")
                                  .bytes;
    c.addDisk("s", "S", bytes);
    ASSERT_FALSE(index::writeNameIndex(writerLock(c.dir.path()), c.list));
    std::vector<std::uint64_t> starts{0}; // of lines 1, 2, ...
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
        starts.push_back(at + 2);
    auto span = [&](int fromLine, int toLine) { // through the byte after toLine
        return static_cast<std::uint32_t>(starts[toLine] + 1 - starts[fromLine - 1]);
    };
    const auto names = index::NameIndex::open(c.dir.path());
    const auto listing = index::listingOf(c.dir.path(), "s");
    index::SectionRead read;
    ASSERT_TRUE(names && listing && names->readFilters("s", listing->identity, read) && names->readLines(read));

    auto at = [&](std::uint32_t line, std::uint32_t size) { return index::CandidateRead{starts[line - 1], size}; };
    const index::CandidateRead unknown{index::kUnknownStart, 999};
    struct Case {
        std::vector<std::uint32_t> lines;
        std::uint32_t joinGap, most;
        std::vector<index::CandidateRead> reads;
    };
    const Case cases[] = {
        {{2, 3, 6, 8}, 0, 1000, {at(2, span(2, 3)), at(3, span(3, 3)), unknown, at(8, span(8, 8))}},
        {{2, 4}, 0, 1000, {at(2, span(2, 2)), at(4, span(4, 4))}},
        {{2, 4}, 100, 1000, {at(2, span(2, 4)), at(4, span(4, 4))}},
        {{2, 3}, 100, 5, {at(2, span(2, 2)), at(3, span(3, 3))}},
        {{5, 8}, 100, 1000, {at(5, unknown.size), at(8, span(8, 8))}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(index::candidateReads(read.section, k.lines, k.joinGap, k.most, unknown.size), k.reads)
            << k.lines.front() << " " << k.joinGap << " " << k.most;
}

// The index or a listing cut short by another program while the search has it open:
// the results are still the walk's, never a crash.
TEST(NameIndex, FilesCutShortAfterOpeningGiveTheWalksResults)
{
    LargeCatalogue c;
    c.build();
    const auto walked = c.runWith(masks("*report*;*.txt"), false);
    const auto indexPath = c.dir.path() / index::kNameIndexFileName;
    for (const double kept : {0.0, 0.5, 0.9}) {
        c.build();
        auto names = index::NameIndex::open(c.dir.path());
        ASSERT_TRUE(names);
        ASSERT_EQ(::truncate(indexPath.c_str(), static_cast<off_t>(std::filesystem::file_size(indexPath) * kept)), 0);
        search::SearchEnvironment env{c.dir.path(), c.list, c.typeNames};
        env.names = names.get();
        const auto run = search::searchDisks(env, c.allDisks(), search::convertCondition(masks("*report*;*.txt")),
                                             search::SearchMode::Search);
        EXPECT_EQ(records(run), records(walked)) << kept;
    }
}

// A listing changed while its disk is searched through the index is walked again: the
// files found counts each result once, not those of the first try as well.
TEST(NameIndex, AFallBackToTheListingCountsEachFindOnce)
{
    LargeCatalogue c;
    c.build();
    const store::TCDInfo* big = c.list.disks.back().get();
    ASSERT_EQ(big->DiskId, "big");
    std::vector<std::size_t> counts;
    search::SearchCallbacks callbacks;
    callbacks.foundCount = [&](std::size_t found) {
        if (counts.empty()) // another program appends to the listing meanwhile
            std::ofstream(c.listing("big"), std::ios::app | std::ios::binary) << "photo 11 late.jpg*1*01.01.2004\r\n";
        counts.push_back(found);
    };
    auto names = index::NameIndex::open(c.dir.path());
    search::SearchEnvironment env{c.dir.path(), c.list, c.typeNames};
    env.names = names.get();
    const auto run = search::searchDisks(env, {big}, search::convertCondition(masks("*photo 11*")),
                                         search::SearchMode::Search, callbacks);
    EXPECT_EQ(run.disksFromIndex, 0u);
    EXPECT_EQ(run.results.size(), 1u + 1 + 10 + 100 + 1000);
    ASSERT_GE(counts.size(), 2u);
    EXPECT_LT(counts.front(), run.results.size()); // counted while the index was read
    EXPECT_EQ(counts.back(), run.results.size());
}

// Built on a thread of its own (the window after a scan), the index keeps the writer
// lock until it is in: another writer never finds the lock free while it runs.
TEST(NameIndex, ABuildOnItsOwnThreadHoldsTheLockUntilItIsIn)
{
    IndexedCatalogue c;
    c.build();
    writeBytes(c.folder("d2") / "new", Listing().folder(0, "E:").file("fresh.mp3").bytes);
    std::filesystem::rename(c.folder("d2") / "new", c.listing("d2"));
    auto lock = std::make_shared<store::CatalogueLock>(writerLock(c.dir.path()));
    std::atomic<int> ended{0};
    index::BackgroundIndexBuild build(std::move(lock), {"d1", "d2"}, [&] { ++ended; });
    for (;;) {
        auto other = store::tryLockCatalogue(c.dir.path());
        if (other.lock) {
            EXPECT_TRUE(build.finished());
            break;
        }
    }
    build.wait();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(build.error());
    EXPECT_EQ(build.report().indexedDisks, 1u);
    EXPECT_EQ(build.report().keptDisks, 1u);
    EXPECT_EQ(c.expectSameAsWalk(masks("*.mp3"), "after the build"), 2u);
}

// A listing that reads differently each time (a /proc file grows as it is read) is
// named as unread, not searched as half a file.
TEST(NameIndex, AListingChangingWhileReadIsNamedAsUnread)
{
    IndexedCatalogue c;
    std::filesystem::remove(c.listing("d2"));
    std::filesystem::create_symlink("/proc/self/status", c.listing("d2"));
    const auto run = c.runWith(masks("*"), false);
    EXPECT_EQ(run.unreadDisks, std::vector<std::string>{"d2"});
    for (const auto& f : run.results)
        EXPECT_EQ(f.DiskId, "d1");
}

} // namespace
