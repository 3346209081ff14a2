// The walk as the listing shows it: line order, levels, sizes, dates, archives, cancel
// and medium errors, on small trees made here.

#include "scan_fixture.h"

#include "store/indexed_container.h"
#include "support/temp_dir.h"
#include "text/datetime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>

using namespace verolith;
using namespace verolith::scantest;

namespace {

// The real file system, entries sorted by name so that expected listings do not
// depend on the directory order; hooks make chosen folders fail or stop the scan. Read
// from the walk's thread alone, so that a hook runs where the walk stands.
class SortedSource : public scan::PosixFolderSource {
public:
    // Every open and read stays on the walk's thread, so onOpen and the failure hooks fire in the
    // walk's order, and a stop asked for from onOpen is seen by the folder being walked.
    bool readsFromTwoThreads() const override { return false; }
    // Called with each folder's name just before it is opened; the cancel test stops the session
    // from here when "Z" is opened.
    std::function<void(const std::string& name)> onOpen;
    // Matched by name alone, at any depth; the descriptor from the last successful open with that
    // name is the one made to fail.
    std::string failingFolder;
    int failure = 0;
    // How many reads of that folder fail before real reads resume; with 1, the first read fails
    // and a repeated read lists the folder normally.
    int failuresLeft = 0;

    int openFolder(int parentFd, const std::string& name, bool isRoot) override
    {
        if (onOpen)
            onOpen(name);
        int fd = PosixFolderSource::openFolder(parentFd, name, isRoot);
        if (fd >= 0 && name == failingFolder)
            failingFd_ = fd;
        return fd;
    }
    int readFolder(int fd, std::vector<scan::FolderEntry>& entries, std::int64_t& vanished) override
    {
        // The failure is returned without touching the file system and with no entries, so the
        // walk sees an empty folder along with the error.
        if (fd == failingFd_ && failuresLeft > 0) {
            --failuresLeft;
            entries.clear();
            return failure;
        }
        int error = PosixFolderSource::readFolder(fd, entries, vanished);
        // Sorted by byte order after the real read, keeping its error: upper-case names come
        // first, so the root reads B.ZIP, C.RAR, plain.txt, Y.
        std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
        return error;
    }

private:
    // -1 matches no descriptor that a successful open returns, so no read fails until
    // failingFolder has been opened.
    int failingFd_ = -1;
};

// Counts each kind of question and gives the same answer to all of them, so a case can check which
// question a medium error raised and how often.
class CountingQuestions : public scan::ScanQuestions {
public:
    explicit CountingQuestions(scan::StopAnswer answer) : answer_(answer) {}
    // The comma operator counts the question first, then returns the fixed answer.
    scan::StopAnswer askInsertDisk(const scan::InsertDiskQuestion&) override { return ++insertDisk, answer_; }
    scan::StopAnswer askSystemError(int) override { return ++systemError, answer_; }
    int insertDisk = 0, systemError = 0;

private:
    scan::StopAnswer answer_;
};

// The date text the expected listings hold for the files made here and for the fake archive's
// members.
const std::string kDate = "01.02.2004 10:15:00";

// The parse result is dereferenced directly, so kDate must stay text that parseDateTime accepts;
// the fake members carry this value so that they print as kDate.
double kFeb2004Date() { return *text::parseDateTime(kDate); }

// B.ZIP lists as a ZIP with a member, a folder and a member in it; C.RAR cannot be
// listed. Both are opened by their real, upper-case names.
scan::ArchiveSeam fakeArchives(std::vector<std::string>& extracted)
{
    scan::ArchiveSeam seam;
    // With the archive setting off, every file gets -1 and lists as a plain file; with it on, .zip
    // gives kind 2 and .rar kind 1, and the 2 reappears in the extracted records.
    seam.getArchiveKind = [](std::string_view ext, const store::Settings& s) {
        if (!s.isOn(store::kScanArchive))
            return -1;
        return ext == ".zip" ? 2 : ext == ".rar" ? 1 : -1;
    };
    // Succeeds only for B.ZIP, so C.RAR is an archive kind that cannot be listed; the archive's
    // line sits one level below its folder and docs one further, so from the root they print as
    // 1\b.zip| and 2\docs.
    seam.listArchive = [](const std::filesystem::path& file, int& kind, scan::WalkContext& c) {
        if (!fs::exists(file) || file.filename() != "B.ZIP")
            return false;
        using T = scan::ArchiveListingEntry::Type;
        int level = c.folderLevel + 1;
        c.archiveListing->push_back({T::ArchiveFolder, kind, level, c.storedName, c.size, c.folderDate, {}});
        // Member files carry level 0 and belong to the folder line pushed before them: m.txt to
        // the archive line, readme.txt to docs.
        c.archiveListing->push_back({T::File, -1, 0, "m.txt", 7, kFeb2004Date(), {}});
        c.archiveListing->push_back({T::Folder, -1, level + 1, "docs", 4, kFeb2004Date(), {}});
        c.archiveListing->push_back({T::File, -1, 0, "readme.txt", 4, kFeb2004Date(), {}});
        *c.memberCount += 2;
        return true;
    };
    // For each member, records archive, kind, member path and byte limit, hands a written copy to
    // the reader, and stops early once the reader returns false.
    seam.ExtractMembers = [&extracted](const std::filesystem::path& archive, int kind,
                                       const std::vector<std::string>& members, const std::filesystem::path& target,
                                       std::int64_t maxBytes, const scan::ArchiveSeam::MemberReader& read) {
        for (size_t i = 0; i < members.size(); ++i) {
            extracted.push_back(archive.filename().string() + ":" + std::to_string(kind) + ":" + members[i] + ":"
                                + std::to_string(maxBytes));
            // filename() drops the path inside the archive, so docs/readme.txt is written into the
            // target as readme.txt.
            auto out = target / fs::path(members[i]).filename();
            testsupport::writeBytes(out, "text of " + members[i]);
            bool goOn = read(i, out);
            // Removed right after the reader returns, whatever the reader did with it.
            fs::remove(out);
            if (!goOn)
                return;
        }
    };
    return seam;
}

void makeArchiveTree(const Catalogue& c)
{
    // The sizes add up to the root's 3017: 3 + 4 + 10 + 3000.
    makeFile(c.tree() / "plain.txt", 3);
    makeFile(c.tree() / "C.RAR", 4);
    makeFile(c.tree() / "B.ZIP", 10);
    makeFile(c.tree() / "Y" / "Z" / "y.dat", 3000);
    makeFolder(c.tree() / "Y" / "Z");
    makeFolder(c.tree() / "Y");
}

} // namespace

TEST(FolderWalk, RootFileAndEmptyFolder)
{
    Catalogue c;
    makeFile(c.tree() / "a.txt", 5);
    makeFolder(c.tree() / "X");
    auto outcome = c.run(c.request());
    ASSERT_EQ(outcome.result, scan::ScanResult::Stored);
    EXPECT_EQ(outcome.diskId, "FLD1");
    // The root line ends in the bytes below it, 5 here, and the empty folder X still gets its own
    // folder line, ending in 0.
    EXPECT_EQ(c.listing("FLD1"), "0\\tree*30.12.1899*5\r\n"
                                 "a.txt*5*"
                                     + kDate
                                     + "\r\n"
                                       "1\\X*"
                                     + kDate + "*0\r\n");
    // Once the disk is stored, its folder holds no files1.lst.
    EXPECT_FALSE(fs::exists(c.data() / "CDFLD1" / "files1.lst"));
}

TEST(FolderWalk, ListedArchivesComeAfterSubfoldersAndUnlistableOnesAreLowerCasedFiles)
{
    Catalogue c;
    makeArchiveTree(c);
    std::vector<std::string> extracted;
    SortedSource source;
    scan::ScanServices services;
    services.archives = fakeArchives(extracted);
    services.source = &source;
    auto settings = Catalogue::defaultSettings();
    // Turns archive listing on; without it getArchiveKind returns -1 for both archives.
    settings[store::kScanArchive] = 1;
    // With this on, plain.txt and both .txt members end up as descriptions, which gives DescrCount
    // 3 below.
    settings[store::kSaveAllTxtDescr] = 1;
    // Arrives in each extracted record as the byte limit 3072.
    settings[store::kMaxDescrSize] = 3;
    scan::FixedAnswers answers(scan::StopAnswer::StopKeep);
    services.questions = &answers;
    scan::ScanSession session(c.lock, c.list, c.request(settings), services);
    session.start();
    auto outcome = session.finish(c.lock, c.list, c.diskListState);
    ASSERT_EQ(outcome.result, scan::ScanResult::Stored);
    // C.RAR fails to list and comes out lower-cased among the root's files, after plain.txt;
    // B.ZIP's listing is held back and written after Y and Z, with its members below it.
    EXPECT_EQ(c.listing("FLD1"), "0\\tree*30.12.1899*3017\r\n"
                                 "plain.txt*3*"
                                     + kDate
                                     + "\r\n"
                                       "c.rar*4*"
                                     + kDate
                                     + "\r\n"
                                       "1\\Y*"
                                     + kDate
                                     + "*3000\r\n"
                                       "2\\Z*"
                                     + kDate
                                     + "*3000\r\n"
                                       "y.dat*3000*"
                                     + kDate
                                     + "\r\n"
                                       "1\\b.zip|*30.12.1899*10\r\n"
                                       "m.txt*7*"
                                     + kDate
                                     + "\r\n"
                                       "2\\docs*"
                                     + kDate
                                     + "*4\r\n"
                                       "readme.txt*4*"
                                     + kDate + "\r\n");
    const auto& info = session.info();
    // Five folder lines: the root, Y, Z, b.zip and docs.
    EXPECT_EQ(info.FolderCount, 5);
    EXPECT_EQ(info.FileCounter, 11);
    EXPECT_EQ(info.MemberCount, 2);
    // 3017 counts only the files on disk; the members' 7 and 4 bytes are not added.
    EXPECT_EQ(info.ScannedBytes, 3017);
    // Members are extracted by their path inside the archive and keyed by the folder
    // line that holds them: the archive's own line, or the folder inside it.
    // All of one archive's members are asked for at once, no larger than a description.
    EXPECT_EQ(extracted, (std::vector<std::string>{"B.ZIP:2:m.txt:3072", "B.ZIP:2:docs/readme.txt:3072"}));
    auto container = c.data() / "CDFLD1" / "descr.fld";
    const auto& disk = *c.list.disks.front();
    std::string data;
    // Each call overwrites data, so after the last one data holds the readme text that is checked
    // next.
    EXPECT_TRUE(store::readEntry(disk.DescrIndex, container, "1_plain.txt", data));
    EXPECT_TRUE(store::readEntry(disk.DescrIndex, container, "7_m.txt", data));
    EXPECT_TRUE(store::readEntry(disk.DescrIndex, container, "9_readme.txt", data));
    // The fake wrote "text of " followed by the member's path inside the archive.
    EXPECT_EQ(data, "text of docs/readme.txt");
    EXPECT_EQ(info.DescrCount, 3);
    // The extracted copies leave nothing behind in the disk folder.
    EXPECT_FALSE(fs::exists(c.data() / "CDFLD1" / "m.txt"));
    EXPECT_FALSE(fs::exists(c.data() / "CDFLD1" / "readme.txt"));
    // The counts stored with the disk: folder lines, and the counter minus them.
    EXPECT_EQ(disk.FolderCount, 5);
    EXPECT_EQ(disk.FileCount, 6);
}

// The default request leaves archive listing off, so both archives are plain files named as on
// disk, and byte order puts B.ZIP and C.RAR before plain.txt.
TEST(FolderWalk, WithArchivesOffArchivesArePlainFilesKeepingTheirCase)
{
    Catalogue c;
    makeArchiveTree(c);
    std::vector<std::string> extracted;
    SortedSource source;
    scan::ScanServices services;
    services.archives = fakeArchives(extracted);
    services.source = &source;
    c.run(c.request(), services);
    EXPECT_EQ(c.listing("FLD1"), "0\\tree*30.12.1899*3017\r\n"
                                 "B.ZIP*10*"
                                     + kDate
                                     + "\r\n"
                                       "C.RAR*4*"
                                     + kDate
                                     + "\r\n"
                                       "plain.txt*3*"
                                     + kDate
                                     + "\r\n"
                                       "1\\Y*"
                                     + kDate
                                     + "*3000\r\n"
                                       "2\\Z*"
                                     + kDate
                                     + "*3000\r\n"
                                       "y.dat*3000*"
                                     + kDate + "\r\n");
}

// The .git folder and its 9-byte config count nowhere: the root's total is only the 2 bytes of
// .hidden.
TEST(FolderWalk, HiddenFilesAreListedHiddenFoldersAreNotEntered)
{
    Catalogue c;
    makeFile(c.tree() / ".hidden", 2);
    makeFile(c.tree() / ".git" / "config", 9);
    c.run(c.request());
    EXPECT_EQ(c.listing("FLD1"), "0\\tree*30.12.1899*2\r\n.hidden*2*" + kDate + "\r\n");
}

TEST(FolderWalk, DatesHaveTwoSecondResolutionAndOutOfRangeDatesBecomeToday)
{
    Catalogue c;
    // One second past the fixture's date lists as 10:15:02 rather than 10:15:01.
    makeFile(c.tree() / "even", 0, kFeb2004 + 1); // 10:15:02
    // 100 seconds after the epoch falls before DOS dates begin in 1980, so the listing shows the
    // scan's own date.
    makeFile(c.tree() / "old", 0, 100);           // 1970: no DOS date
    SortedSource source;
    scan::ScanServices services;
    services.source = &source;
    c.run(c.request(), services);
    std::string today = text::formatDate(text::currentDateTime());
    EXPECT_EQ(c.listing("FLD1"), "0\\tree*30.12.1899*0\r\n"
                                 "even*0*01.02.2004 10:15:02\r\n"
                                 "old*0*"
                                     + today + "\r\n");
}

TEST(FolderWalk, CancelledWalkStillFinishesTheListingWithUnfinishedFoldersAtZero)
{
    Catalogue c;
    makeArchiveTree(c);
    std::vector<std::string> extracted;
    SortedSource source;
    scan::ScanServices services;
    services.archives = fakeArchives(extracted);
    services.source = &source;
    scan::FixedAnswers answers(scan::StopAnswer::StopKeep);
    services.questions = &answers;
    auto settings = Catalogue::defaultSettings();
    settings[store::kScanArchive] = 1;
    scan::ScanSession session(c.lock, c.list, c.request(settings), services);
    bool rawListingDuringScan = false;
    // Runs inside the walk's own open of Z, on the walk's thread, so the stop lands while Z is
    // being walked.
    source.onOpen = [&](const std::string& name) {
        if (name == "Z") {
            // The walk writes beside the catalogue, never into a disk folder.
            for (const auto& entry : fs::directory_iterator(c.data()))
                rawListingDuringScan |= entry.path().filename().native().starts_with(".staging-")
                                        && fs::exists(entry.path() / "files1.lst");
            // Counts only while the disk folder does not exist yet, so the raw listing cannot be
            // inside it.
            rawListingDuringScan &= !fs::exists(c.data() / "CDFLD1");
            session.stop(true);
        }
    };
    session.start();
    auto outcome = session.finish(c.lock, c.list, c.diskListState);
    EXPECT_TRUE(rawListingDuringScan);
    EXPECT_TRUE(outcome.cancelled);
    // A cancel answered with StopKeep still stores the disk; Y ends at 0, and the root's 17 is 3 +
    // 4 + 10 from its own files, with nothing from Y.
    ASSERT_EQ(outcome.result, scan::ScanResult::Stored);
    // Z read its files before it saw the flag; Y and the root stopped at once, so the
    // listed archive waiting in the root's buffer is never written.
    EXPECT_EQ(c.listing("FLD1"), "0\\tree*30.12.1899*17\r\n"
                                 "plain.txt*3*"
                                     + kDate
                                     + "\r\n"
                                       "c.rar*4*"
                                     + kDate
                                     + "\r\n"
                                       "1\\Y*"
                                     + kDate
                                     + "*0\r\n"
                                       "2\\Z*"
                                     + kDate
                                     + "*3000\r\n"
                                       "y.dat*3000*"
                                     + kDate + "\r\n");
    // The cancelled disk is in the in-memory list under its id.
    EXPECT_NE(store::findDiskById(c.list, "FLD1"), nullptr);
}

TEST(FolderWalk, MediumErrorsAskAndRepeatTheReadOrStop)
{
    // Each case gives the error from Y's first read, the answer every question gets, how often
    // each question must be asked, and the expected result.
    struct Case {
        int error;
        scan::StopAnswer answer;
        int insertDisk, systemError;
        scan::ScanResult result;
    };
    // EIO raises a system-error question, ENOMEDIUM asks for the disk, and EACCES asks nothing;
    // GoOn repeats the read, which then succeeds because only one failure is set.
    for (Case k : {Case{EIO, scan::StopAnswer::GoOn, 0, 1, scan::ScanResult::Stored},
                   Case{ENOMEDIUM, scan::StopAnswer::GoOn, 1, 0, scan::ScanResult::Stored},
                   Case{EIO, scan::StopAnswer::StopDiscard, 0, 1, scan::ScanResult::Discarded},
                   Case{EACCES, scan::StopAnswer::StopDiscard, 0, 0, scan::ScanResult::Stored}}) {
        SCOPED_TRACE(k.error);
        Catalogue c;
        makeArchiveTree(c);
        SortedSource source;
        source.failingFolder = "Y";
        source.failure = k.error;
        source.failuresLeft = 1;
        CountingQuestions questions(k.answer);
        scan::ScanServices services;
        services.source = &source;
        services.questions = &questions;
        auto outcome = c.run(c.request(), services);
        EXPECT_EQ(questions.insertDisk, k.insertDisk);
        EXPECT_EQ(questions.systemError, k.systemError);
        EXPECT_EQ(outcome.result, k.result);
        // StopDiscard leaves neither a disk folder nor a disk in the list.
        if (k.result == scan::ScanResult::Discarded) {
            EXPECT_FALSE(fs::exists(c.data() / "CDFLD1"));
            EXPECT_TRUE(c.list.disks.empty());
        } else if (k.error == EACCES) {
            // A permission error only leaves that folder empty.
            std::string listing = c.listing("FLD1");
            // Y is the last name in byte order, so its empty folder line ends the listing with
            // size 0 and no Z below it.
            EXPECT_TRUE(listing.ends_with("1\\Y*" + kDate + "*0\r\n")) << listing;
            EXPECT_EQ(outcome.cancelled, false);
        } else {
            EXPECT_NE(c.listing("FLD1").find("y.dat*3000"), std::string::npos);
        }
    }
}
