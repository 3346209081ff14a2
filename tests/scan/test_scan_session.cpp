// The scan session around the walk: the disk record and "CD.lst", a rescan keeping id
// and name, discarding, and a tree full of what Linux allows.

#include "scan_fixture.h"

#include "index/background_index_build.h"
#include "index/name_index.h"
#include "search/disk_search.h"
#include "store/listing_format.h"
#include "text/catalogue_name.h"
#include "text/fields.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <set>
#include <thread>

using namespace verolith;
using namespace verolith::scantest;

TEST(ScanSession, StoresTheDiskAndRescanKeepsIdAndName)
{
    Catalogue c;
    makeFile(c.tree() / "a.txt", 5);
    auto request = c.request();
    // The group is stored with the disk record and appears as "5," in the CD.lst line checked
    // below.
    request.selectedGroup = 5;
    auto first = c.run(request);
    ASSERT_EQ(first.result, scan::ScanResult::Stored);
    EXPECT_EQ(c.diskListState, 3);
    std::string label = text::toCatalogueName(c.tree().native());
    // The catalogue form of the tree's path is written twice, as name and as label, between the id
    // and the remaining fields.
    EXPECT_EQ(store::readWholeFile(c.data() / "CD.lst").value_or(""),
              "FLD1*" + label + "*" + label + "*976*1*2*5,*\r\n");

    // Renaming in memory before the rescan shows that the rescan keeps the user's name instead of
    // taking the label again.
    c.list.disks.front()->Name = "Renamed";
    makeFile(c.tree() / "b.txt", 7);
    // A session built only to read its info shows the rescan is given the existing id FLD1 before
    // it starts.
    scan::ScanSession probe(c.lock, c.list, c.request(), {});
    EXPECT_EQ(probe.info().DiskId, "FLD1");
    auto second = c.run(c.request());
    ASSERT_EQ(second.result, scan::ScanResult::Stored);
    ASSERT_EQ(c.list.disks.size(), 1u);
    EXPECT_EQ(c.list.disks.front()->Name, "Renamed");
    EXPECT_EQ(c.list.disks.front()->FileCount, 3); // the counter minus folders: files + 1
    EXPECT_NE(c.listing("FLD1").find("b.txt*7*"), std::string::npos);
}

TEST(ScanSession, DiscardedScanLeavesNoTrace)
{
    Catalogue c;
    makeFile(c.tree() / "a.txt", 5);
    store::Settings settings = Catalogue::defaultSettings();
    scan::FixedAnswers answers(scan::StopAnswer::StopKeep);
    scan::ScanServices services;
    services.questions = &answers;
    scan::ScanSession session(c.lock, c.list, c.request(settings), services);
    // Suspending before the start and then stopping with false ends in Discarded, after which
    // finish must leave neither the disk folder nor a record.
    session.suspend();
    session.start();
    session.stop(false);
    auto outcome = session.finish(c.lock, c.list, c.diskListState);
    EXPECT_EQ(outcome.result, scan::ScanResult::Discarded);
    EXPECT_FALSE(fs::exists(c.data() / "CDFLD1"));
    EXPECT_TRUE(c.list.disks.empty());
}

TEST(ScanSession, ASuspendedScanHoldsItsFileReadersToo)
{
    Catalogue c;
    for (int i = 0; i < 20; ++i)
        makeFile(c.tree() / ("p" + std::to_string(i) + ".gif"), 1);
    scan::ScanSession* running = nullptr;
    std::atomic<int> read{0};
    scan::FixedAnswers keep(scan::StopAnswer::StopKeep);
    scan::ScanServices services;
    services.questions = &keep;
    // The first file read suspends the scan, as the stop question does.
    services.readers.pictureInfo = [&](const fs::path&, std::string& stream) {
        // Only the very first read suspends; running is assigned before start, so the lambda never
        // meets a null pointer.
        if (read.fetch_add(1) == 0)
            running->suspend();
        stream = "picture";
        return true;
    };
    auto settings = Catalogue::defaultSettings();
    settings[store::kScanPict] = 1;
    auto request = c.request(settings);
    request.threads = 2;
    scan::ScanSession session(c.lock, c.list, request, services);
    running = &session;
    session.start();
    // Waits until a worker has entered the reader, then gives the other worker 200 ms in which a
    // held scan must start nothing new.
    while (read == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // At most 2: the read that suspended and one the other worker may have begun just before the
    // suspend.
    EXPECT_LE(read, 2) << "the other worker may have started its file already";
    session.resume();
    auto outcome = session.finish(c.lock, c.list, c.diskListState);
    ASSERT_EQ(outcome.result, scan::ScanResult::Stored);
    // After resume each of the 20 files is read once, and each returned picture stream counts as
    // one description.
    EXPECT_EQ(read, 20);
    EXPECT_EQ(session.info().DescrCount, 20);
}

TEST(ScanSession, FilesQueuedWhileTheMediumIsAskedForAreReadAfterTheAnswer)
{
    // The folder "bad" fails to open once with an I/O error, after the files of the
    // root were handed to the workers.
    class FailingOnce : public scan::PosixFolderSource {
    public:
        int openFolder(int parentFd, const std::string& name, bool isRoot) override
        {
            // exchange makes only the first open of "bad" fail, whichever thread reaches it first.
            if (name == "bad" && !failed.exchange(true))
                return -EIO;
            return PosixFolderSource::openFolder(parentFd, name, isRoot);
        }
        std::atomic<bool> failed{false};
    };
    class SlowQuestions : public scan::FixedAnswers {
    public:
        SlowQuestions() : FixedAnswers(scan::StopAnswer::GoOn) {}
        scan::StopAnswer askSystemError(int error) override
        {
            asking = true;
            // The 200 ms while asking is the window in which workers must not take queued files;
            // readWhileAsking counts reads that begin inside it.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            asking = false;
            return FixedAnswers::askSystemError(error);
        }
        std::atomic<bool> asking{false};
    };
    Catalogue c;
    for (int i = 0; i < 20; ++i)
        makeFile(c.tree() / ("p" + std::to_string(i) + ".gif"), 1);
    makeFile(c.tree() / "bad" / "inside.gif", 1);
    FailingOnce source;
    SlowQuestions questions;
    std::atomic<int> read{0}, readWhileAsking{0};
    scan::ScanServices services;
    services.questions = &questions;
    services.source = &source;
    services.readers.pictureInfo = [&](const fs::path&, std::string& stream) {
        readWhileAsking += questions.asking ? 1 : 0;
        // The 10 ms per read keeps root files still queued when the question is asked.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ++read;
        stream = "picture";
        return true;
    };
    auto settings = Catalogue::defaultSettings();
    settings[store::kScanPict] = 1;
    auto request = c.request(settings);
    request.threads = 2;
    auto outcome = c.run(request, services);
    ASSERT_EQ(outcome.result, scan::ScanResult::Stored);
    EXPECT_TRUE(source.failed);
    EXPECT_LE(readWhileAsking, 2) << "a worker may have just started a file";
    // 21 reads: the twenty root pictures plus inside.gif, read once "bad" opens on the retry after
    // the answer GoOn.
    EXPECT_EQ(read, 21);
}

TEST(ScanSession, LinksFifosUnreadableFoldersAndAwkwardNamesDoNotStopTheScan)
{
    Catalogue c;
    // A newline, listing separators, a backslash, bytes that are not UTF-8, Cyrillic and a leading
    // space: each name must come back unchanged from the listing.
    const std::vector<std::string> names = {"new\nline",     "star*[x]|", "back\\slash", "\xff\xfe bytes",
                                            "Кириллица.txt", "<3C>",      " lead"};
    for (const auto& n : names)
        makeFile(c.tree() / n, 1);
    ASSERT_EQ(mkfifo((c.tree() / "fifo").c_str(), 0644), 0);
    // The link points at its own folder, so entering it would recurse forever; the expected sets
    // below keep it as a file only.
    fs::create_directory_symlink(".", c.tree() / "loop");
    fs::create_directories(c.tree() / "locked" / "inner");
    fs::permissions(c.tree() / "locked", fs::perms::none);

    scan::FixedAnswers keep(scan::StopAnswer::StopKeep);
    scan::ScanServices services;
    services.questions = &keep;
    scan::ScanSession session(c.lock, c.list, c.request(), services);
    session.start();
    auto outcome = session.finish(c.lock, c.list, c.diskListState);
    // Permissions are given back right after the scan so the temporary folder can be removed even
    // if an assertion below fails.
    fs::permissions(c.tree() / "locked", fs::perms::owner_all);
    ASSERT_EQ(outcome.result, scan::ScanResult::Stored);
    // Root reads the folder whatever its permissions, so the unreadable count is checked only for
    // other users.
    if (geteuid() != 0) {
        EXPECT_EQ(session.info().UnreadableFolders, 1);
    }

    std::set<std::string> files, folders;
    const std::string listing = c.listing("FLD1");
    text::LineReader lines(listing);
    // Each line is split by its kind and the name converted back to file-system form, so the sets
    // compare with the names as created.
    for (std::string_view line; lines.next(line);) {
        if (store::isFolderLine(line))
            folders.insert(text::toFileSystemName(store::splitFolderLine(line).name));
        else
            files.insert(text::toFileSystemName(store::splitFileLine(line).name));
    }
    // "[" is an ordinary character of a listing, written as itself.
    EXPECT_NE(listing.find("\r\nstar<2A>[x]<7C>*1*"), std::string::npos);
    std::set<std::string> expected(names.begin(), names.end());
    expected.insert({"fifo", "loop"}); // listed, never opened or entered
    EXPECT_EQ(files, expected);
    // The tree itself and "locked" are listed as folders even though "locked" could not be opened.
    std::set<std::string> expectedFolders = {"tree", "locked"};
    if (geteuid() == 0)
        expectedFolders.insert("inner"); // permissions do not stop root
    EXPECT_EQ(folders, expectedFolders);
}

// The window's way: the scan's end leaves the name index alone (the new disk is then
// searched in its listing), and a build on a thread of its own brings it up to date.
TEST(ScanSession, TheNameIndexMayBeLeftToTheCaller)
{
    Catalogue c;
    makeFile(c.tree() / "a.txt", 5);
    ASSERT_EQ(c.run(c.request()).result, scan::ScanResult::Stored);
    // True only when the name index holds filters for FLD1 matching the identity of its current
    // listing, that is, built after the latest scan.
    auto fresh = [&] {
        auto names = index::NameIndex::open(c.data());
        auto listing = index::listingOf(c.data(), "FLD1");
        index::SectionRead read;
        return names && listing && names->readFilters("FLD1", listing->identity, read);
    };
    // What a search for the new file finds, and whether the index answered.
    auto search = [&] {
        auto names = index::NameIndex::open(c.data());
        search::TypeNameLookup typeNames;
        search::SearchEnvironment env{c.data(), c.list, typeNames};
        env.names = names.get();
        search::CriteriaInput input;
        input.maskText = "b.txt";
        const auto run = search::searchDisks(env, {c.list.disks.front().get()}, search::convertCondition(input),
                                             search::SearchMode::Search);
        // The pair is the number of hits and the number of disks answered from the index.
        return std::pair{run.results.size(), run.disksFromIndex};
    };
    EXPECT_TRUE(fresh()); // made by the scan's end

    makeFile(c.tree() / "b.txt", 7);
    auto request = c.request();
    // With the index left stale, the search still finds b.txt through the listing, with 0 disks
    // taken from the index.
    request.nameIndexInFinish = false;
    ASSERT_EQ(c.run(request).result, scan::ScanResult::Stored);
    EXPECT_FALSE(fresh());
    EXPECT_EQ(search(), std::pair(size_t{1}, size_t{0}));

    // The no-op deleter lends the fixture's lock to the build without letting the shared pointer
    // delete it.
    const std::shared_ptr<const store::CatalogueLock> lock(&c.lock, [](const store::CatalogueLock*) {});
    std::atomic<bool> ended{false};
    // Builds the index for FLD1 on its own thread; the callback sets ended at the build's end and
    // wait blocks until then.
    index::BackgroundIndexBuild build(lock, {"FLD1"}, [&] { ended = true; });
    build.wait();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(build.error());
    EXPECT_EQ(build.report().indexedDisks, 1u);
    EXPECT_TRUE(fresh());
    // After the build the same search finds b.txt and takes its one disk from the index.
    EXPECT_EQ(search(), std::pair(size_t{1}, size_t{1}));
}
