// A scan on several threads writes exactly what one thread writes: the listing, the
// containers and their indexes (content hashes too), the counters and the unreadable
// folders, on a tree with archives, pictures, descriptions, an unreadable folder and
// medium errors that are repeated or stop the scan half-way; and a rescan keeps and
// reads again the same files, whatever the number of threads.

#include "scan_fixture.h"

#include "archive_fixtures.h"
#include "extract/jpeg_encoder.h"
#include "extract/raster_fixture.h"
#include "scan/scan_setup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <optional>

using namespace verolith;
using namespace verolith::scantest;

namespace {

// The real file system read from any number of threads; the folder "locked" cannot be
// opened, and the folder named `medium` fails to open with a medium error the first
// `mediumFailures` times.
class FaultySource : public scan::PosixFolderSource {
public:
    FaultySource(std::string medium, int error, int failures)
        : medium_(std::move(medium)), error_(error), failuresLeft_(failures)
    {}
    int openFolder(int parentFd, const std::string& name, bool isRoot) override
    {
        if (name == "locked")
            return -EACCES;
        if (name == medium_ && failuresLeft_.fetch_sub(1) > 0)
            return -error_;
        return PosixFolderSource::openFolder(parentFd, name, isRoot);
    }

private:
    const std::string medium_;
    const int error_;
    std::atomic<int> failuresLeft_;
};

// The tree of FaultySource, whose disc is pulled at the `pulledAt`-th call (opens and
// reads counted together): every call fails with ENOMEDIUM until the disc is put back.
class PulledDiscSource : public FaultySource {
public:
    explicit PulledDiscSource(int pulledAt) : FaultySource("", 0, 0), pulledAt_(pulledAt) {}
    int openFolder(int parentFd, const std::string& name, bool isRoot) override
    {
        return discOut() ? -ENOMEDIUM : FaultySource::openFolder(parentFd, name, isRoot);
    }
    int readFolder(int fd, std::vector<scan::FolderEntry>& entries, std::int64_t& vanished) override
    {
        if (!discOut())
            return FaultySource::readFolder(fd, entries, vanished);
        entries.clear();
        return ENOMEDIUM;
    }
    void putBack() { back_ = true; }
    std::atomic<int> failedCalls{0};

private:
    bool discOut()
    {
        if (back_ || calls_.fetch_add(1) + 1 < pulledAt_)
            return false;
        ++failedCalls;
        return true;
    }
    const int pulledAt_;
    std::atomic<int> calls_{0};
    std::atomic<bool> back_{false};
};

class CountingQuestions : public scan::ScanQuestions {
public:
    explicit CountingQuestions(scan::StopAnswer answer) : answer_(answer) {}
    scan::StopAnswer askInsertDisk(const scan::InsertDiskQuestion&) override { return ++asked, answer_; }
    scan::StopAnswer askSystemError(int) override { return ++asked, answer_; }
    std::atomic<int> asked{0};

private:
    scan::StopAnswer answer_;
};

void makeTree(const fs::path& root)
{
    makeFile(root / "FILE_ID.DIZ", 40);
    makeFile(root / "notes.txt", 12);
    testsupport::writeBytes(root / "docs.zip", archivetest::buildZip({{"readme.txt", "inside the archive"},
                                                                      {"sub/file_id.diz", "a described folder"},
                                                                      {"sub/data.bin", std::string(300, 'b')}}));
    testsupport::writeBytes(root / "broken.zip", "PK not really");
    for (int i = 0; i < 24; ++i) {
        const fs::path folder = root / ("d" + std::to_string(i));
        for (int j = 0; j < 12; ++j)
            makeFile(folder / ("f" + std::to_string(j) + (j % 3 ? ".dat" : ".txt")), static_cast<size_t>(i * j));
        makeFile(folder / "deeper" / "readme.txt", 5);
        if (i % 4 == 0) {
            auto photo = extract::encodeJpeg(testsupport::photoLike(320 + i, 240, static_cast<std::uint32_t>(i)), 80);
            testsupport::writeBytes(folder / "photo.jpg", photo.value());
            testsupport::writeBytes(folder / "deeper" / "shot.png",
                                    testsupport::pngBytes(testsupport::photoLike(260, 300)));
        }
    }
    makeFile(root / "locked" / "inner" / "hidden.txt", 3);
    makeFile(root / "d7" / "lost" / "gone.txt", 3);
    makeFile(root / "d7" / "lost" / "below" / "deep.txt", 3);
}

struct Result {
    scan::ScanResult result;
    std::optional<extract::RescanCounts> rescan;
    std::vector<std::string> files; // the disk folder's files, whole
    std::int64_t fileCounter, folderCount, memberCount, descrCount, unreadable;
    std::vector<std::string> unreadableFolders;
    int asked;
};

constexpr const char* kDiskFiles[] = {"Files.Lst", "descr.fld", "descr.idx", "ico.fld",
                                      "ico.idx",   "hash.fld",  "hash.idx"};

// Every scan reads every file unless `fastRescan` lets a rescan keep the earlier disk's.
Result scanWith(Catalogue& c, unsigned threads, scan::FolderSource& source, CountingQuestions& questions,
                bool fastRescan = false)
{
    scan::ScanServices services = scan::standardScanServices(questions);
    services.source = &source;
    store::Settings settings = Catalogue::defaultSettings();
    for (auto s : {store::kScanArchive, store::kSaveDescription, store::kSaveAllTxtDescr, store::kScanThumbnails,
                   store::kScanJpeg, store::kScanPict})
        settings[s] = 1;
    settings.extra.contentHashes = true;
    settings.extra.fastRescan = fastRescan;
    scan::ScanRequest request = c.request(settings);
    request.threads = threads;
    scan::ScanSession session(c.lock, c.list, request, services);
    session.start();
    auto outcome = session.finish(c.lock, c.list, c.diskListState);
    Result r{outcome.result, outcome.rescan, {}, 0, 0, 0, 0, 0, {}, questions.asked};
    for (const char* name : kDiskFiles)
        r.files.push_back(store::readWholeFile(c.data() / "CDFLD1" / name).value_or("<missing>"));
    const auto& info = session.info();
    r.fileCounter = info.FileCounter;
    r.folderCount = info.FolderCount;
    r.memberCount = info.MemberCount;
    r.descrCount = info.DescrCount;
    r.unreadable = info.UnreadableFolders;
    for (const std::string& folder : info.unreadableFolders())
        r.unreadableFolders.push_back(fs::relative(folder, c.tree()).native());
    return r;
}

Result scanWith(Catalogue& c, unsigned threads, const std::string& medium, int error, int failures,
                scan::StopAnswer answer, bool fastRescan = false)
{
    FaultySource source(medium, error, failures);
    CountingQuestions questions(answer);
    return scanWith(c, threads, source, questions, fastRescan);
}

} // namespace

TEST(ParallelScan, SeveralThreadsWriteWhatOneThreadWrites)
{
    struct Case {
        const char* what;
        int error, failures;
        scan::StopAnswer answer;
        int asked;
    };
    Catalogue c;
    makeTree(c.tree());
    for (Case k : {Case{"no medium error", 0, 0, scan::StopAnswer::GoOn, 0},
                   Case{"a failed open repeated", EIO, 1, scan::StopAnswer::GoOn, 1},
                   Case{"the disc gone, stop and keep", ENOMEDIUM, 1000, scan::StopAnswer::StopKeep, 1}}) {
        SCOPED_TRACE(k.what);
        const Result expected = scanWith(c, 1, "lost", k.error, k.failures, k.answer);
        ASSERT_EQ(expected.result, scan::ScanResult::Stored);
        EXPECT_EQ(expected.asked, k.asked);
        EXPECT_NE(expected.files[0].find("broken.zip*"), std::string::npos);
        if (k.answer == scan::StopAnswer::StopKeep) {
            // The rest of the tree, and the archives waiting for the end of their
            // folders, are left out.
            EXPECT_EQ(expected.files[0].find("deep.txt"), std::string::npos);
            EXPECT_EQ(expected.files[0].find("docs.zip|"), std::string::npos);
        } else {
            // Every kind of entry is there, so the comparison below means something.
            EXPECT_NE(expected.files[0].find("deep.txt"), std::string::npos);
            EXPECT_NE(expected.files[0].find("docs.zip|"), std::string::npos);
            EXPECT_FALSE(expected.files[3].empty()) << "no thumbnails";
            EXPECT_NE(expected.files[5], "<missing>") << "no hashes";
            EXPECT_GT(expected.memberCount, 0);
            EXPECT_GT(expected.descrCount, 10);
            EXPECT_EQ(expected.unreadableFolders, std::vector<std::string>{"locked"});
        }

        for (unsigned threads : {2u, 4u}) {
            SCOPED_TRACE(threads);
            const Result r = scanWith(c, threads, "lost", k.error, k.failures, k.answer);
            EXPECT_EQ(r.result, expected.result);
            EXPECT_EQ(r.asked, expected.asked);
            for (size_t i = 0; i < r.files.size(); ++i)
                EXPECT_TRUE(r.files[i] == expected.files[i]) << "file " << i << " differs";
            EXPECT_EQ(r.fileCounter, expected.fileCounter);
            EXPECT_EQ(r.folderCount, expected.folderCount);
            EXPECT_EQ(r.memberCount, expected.memberCount);
            EXPECT_EQ(r.descrCount, expected.descrCount);
            EXPECT_EQ(r.unreadable, expected.unreadable);
            EXPECT_EQ(r.unreadableFolders, expected.unreadableFolders);
        }
    }
}

// Helpers reading ahead when the disc is pulled must neither go on failing nor leave a
// question per folder for the walk: one question, then the rest is read afresh.
TEST(ParallelScan, APulledDiscIsAskedForOnceAndThenReadWhole)
{
    Catalogue c;
    makeTree(c.tree());
    const Result whole = scanWith(c, 1, "", 0, 0, scan::StopAnswer::GoOn);
    class PuttingBack : public CountingQuestions {
    public:
        explicit PuttingBack(PulledDiscSource& source) : CountingQuestions(scan::StopAnswer::GoOn), source_(source) {}
        scan::StopAnswer askInsertDisk(const scan::InsertDiskQuestion& question) override
        {
            source_.putBack();
            return CountingQuestions::askInsertDisk(question);
        }

    private:
        PulledDiscSource& source_;
    };
    for (int pulledAt : {1, 4, 25, 60}) {
        for (unsigned threads : {1u, 2u, 4u}) {
            SCOPED_TRACE(testing::Message() << "pulled at call " << pulledAt << ", threads " << threads);
            PulledDiscSource source(pulledAt);
            PuttingBack questions(source);
            const Result r = scanWith(c, threads, source, questions);
            EXPECT_EQ(r.result, scan::ScanResult::Stored);
            EXPECT_EQ(r.asked, 1);
            // Reads already under way may fail, and the walk's own; nothing started after.
            EXPECT_LE(source.failedCalls, static_cast<int>(threads) + 1);
            for (size_t i = 0; i < r.files.size(); ++i)
                EXPECT_TRUE(r.files[i] == whole.files[i]) << kDiskFiles[i] << " differs";
            EXPECT_EQ(r.fileCounter, whole.fileCounter);
            EXPECT_EQ(r.unreadableFolders, whole.unreadableFolders);
        }
    }
}

TEST(ParallelScan, ARescanKeepsAndReadsTheSameFilesOnSeveralThreads)
{
    Catalogue c;
    makeTree(c.tree());
    const fs::path disk = c.data() / "CDFLD1";
    const fs::path earlier = c.dir.path() / "earlier";
    ASSERT_EQ(scanWith(c, 1, "", 0, 0, scan::StopAnswer::GoOn).result, scan::ScanResult::Stored);
    fs::copy(disk, earlier, fs::copy_options::recursive);
    // One file grows, one comes, one goes; a picture and the described files stay.
    makeFile(c.tree() / "d3" / "f1.dat", 4000);
    makeFile(c.tree() / "d3" / "new.txt", 7);
    fs::remove(c.tree() / "d5" / "f2.dat");

    std::optional<Result> expected;
    for (unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        // Each rescan replaces the same earlier disk.
        fs::remove_all(disk);
        fs::copy(earlier, disk, fs::copy_options::recursive);
        const Result r = scanWith(c, threads, "", 0, 0, scan::StopAnswer::GoOn, true);
        ASSERT_EQ(r.result, scan::ScanResult::Stored);
        ASSERT_TRUE(r.rescan);
        EXPECT_EQ(r.rescan->addedPaths, std::vector<std::string>{"\\d3\\new.txt"});
        EXPECT_EQ(r.rescan->changedPaths, std::vector<std::string>{"\\d3\\f1.dat"});
        EXPECT_EQ(r.rescan->removedPaths, std::vector<std::string>{"\\d5\\f2.dat"});
        if (!expected) {
            EXPECT_GT(r.rescan->unchanged, 300);
            expected = r;
            continue;
        }
        for (size_t i = 0; i < r.files.size(); ++i)
            EXPECT_TRUE(r.files[i] == expected->files[i]) << kDiskFiles[i] << " differs";
        EXPECT_EQ(r.rescan->unchanged, expected->rescan->unchanged);
        EXPECT_EQ(r.descrCount, expected->descrCount);
        EXPECT_EQ(r.memberCount, expected->memberCount);
    }
}
