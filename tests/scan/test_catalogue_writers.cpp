// Writers of one catalogue: a second writer is refused with the name of the first, two
// scans started together never destroy each other's disk, and a full disk stops a scan
// at once with the reason and the file while the catalogued disks stay as they were.

#include "scan_fixture.h"

#include "store/catalogue_lock.h"
#include "support/writer_lock.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <sys/mount.h>
#include <unistd.h>

using namespace verolith;
using namespace verolith::scantest;
using testsupport::readBytes;

namespace {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

QStringList scanArgs(const fs::path& home, const fs::path& folder)
{
    return {"--home", QString::fromStdString(home.string()), "scan", "--yes", QString::fromStdString(folder.string())};
}

CliRun finished(QProcess& p)
{
    p.waitForFinished(120000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

CliRun cli(const QStringList& args)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(VEROLITH_CLI, args);
    return finished(p);
}

void makeManyFiles(const fs::path& folder, int count, const std::string& stem)
{
    for (int i = 0; i < count; ++i)
        makeFile(folder / (stem + std::to_string(i) + ".txt"), 1);
}

} // namespace

TEST(CatalogueWriters, ASecondWriterIsRefusedWithTheNameOfTheFirst)
{
    Catalogue c;
    makeFile(c.tree() / "a.txt", 1);
    // This test holds the lock, as the window does during its scan.
    CliRun refused = cli(scanArgs(c.home(), c.tree()));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Каталог сейчас изменяет другая программа (test_catalogue_"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("pid " + std::to_string(::getpid())), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(c.data() / "CDFLD1"));

    {
        store::CatalogueLock released = std::move(c.lock);
    }
    CliRun stored = cli(scanArgs(c.home(), c.tree()));
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(stored.out, "FLD1\n");
}

TEST(CatalogueWriters, TwoScansStartedTogetherKeepEveryDiskTheyReport)
{
    Catalogue c;
    {
        store::CatalogueLock released = std::move(c.lock);
    }
    const fs::path one = c.dir.path() / "one", two = c.dir.path() / "two";
    makeManyFiles(one, 2000, "one");
    makeManyFiles(two, 2000, "two");
    for (int round = 0; round < 3; ++round) {
        QProcess first, second;
        first.setStandardInputFile(QProcess::nullDevice());
        second.setStandardInputFile(QProcess::nullDevice());
        first.start(VEROLITH_CLI, scanArgs(c.home(), one));
        second.start(VEROLITH_CLI, scanArgs(c.home(), two));
        const std::pair<CliRun, std::string> results[] = {{finished(first), "one0.txt*"},
                                                          {finished(second), "two0.txt*"}};
        store::DiskList list;
        ASSERT_EQ(store::readDiskList(c.data(), list).status, store::LoadStatus::Loaded);
        for (const auto& [r, ownFile] : results) {
            if (r.status != 0) {
                EXPECT_NE(r.err.find("Каталог сейчас изменяет другая программа"), std::string::npos) << r.err;
                continue;
            }
            // A scan that reported its disk finds it whole.
            const std::string id = r.out.substr(0, r.out.size() - 1);
            ASSERT_NE(store::findDiskById(list, id), nullptr) << "round " << round << ": " << id;
            EXPECT_NE(c.listing(id).find(ownFile), std::string::npos) << id;
        }
    }
    // Scanned one after the other, both folders are there with their own ids.
    ASSERT_EQ(cli(scanArgs(c.home(), one)).status, 0);
    ASSERT_EQ(cli(scanArgs(c.home(), two)).status, 0);
    store::DiskList list;
    ASSERT_EQ(store::readDiskList(c.data(), list).status, store::LoadStatus::Loaded);
    ASSERT_EQ(list.disks.size(), 2u);
    EXPECT_NE(c.listing(list.disks[0]->DiskId), c.listing(list.disks[1]->DiskId));
}

TEST(CatalogueWriters, AFullDiskStopsTheWalkAtOnceAndKeepsTheOldDisk)
{
    Catalogue c;
    makeManyFiles(c.tree(), 50, "f");
    ASSERT_EQ(c.run(c.request()).result, scan::ScanResult::Stored);
    const std::string oldListing = c.listing("FLD1");
    const std::string oldList = readBytes(c.data() / "CD.lst");
    // Far more listing than one buffer holds: the first write meets the full disk.
    for (int i = 0; i < 300; ++i)
        makeManyFiles(c.tree() / ("more" + std::to_string(i)), 5, std::string(180, 'n'));

    scan::FixedAnswers keep(scan::StopAnswer::StopKeep);
    scan::ScanServices services;
    services.questions = &keep;
    fs::path staging;
    services.fault = [&](std::string_view step) {
        if (step == "staging-made") {
            for (const auto& entry : fs::directory_iterator(c.data()))
                if (entry.path().filename().native().starts_with(".staging-"))
                    staging = entry.path();
            // Writing to /dev/full fails as a full disk does.
            fs::create_symlink("/dev/full", staging / "files1.lst");
        }
        return true;
    };
    scan::ScanSession session(c.lock, c.list, c.request(), services);
    session.start();
    const scan::ScanOutcome outcome = session.finish(c.lock, c.list, c.diskListState);
    EXPECT_EQ(outcome.result, scan::ScanResult::Failed);
    EXPECT_FALSE(outcome.cancelled);            // a failure, not the user's stop
    EXPECT_LT(session.info().FolderCount, 300); // of 301: the walk stopped at the failed write
    EXPECT_EQ(outcome.writeError.code, ENOSPC);
    EXPECT_EQ(store::describeWriteError(outcome.writeError),
              "Не удалось записать файл " + (staging / "files1.lst").string() + ": нет места на диске");
    EXPECT_EQ(c.list.disks.front()->FolderCount, 1); // the record is untouched
    EXPECT_EQ(c.listing("FLD1"), oldListing);
    EXPECT_EQ(readBytes(c.data() / "CD.lst"), oldList);
    EXPECT_FALSE(fs::exists(staging));
}

TEST(CatalogueWriters, AFullFileSystemEndsTheCommandWithTheReasonAndThePath)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    Catalogue c;
    {
        store::CatalogueLock released = std::move(c.lock);
    }
    const fs::path small = c.dir.path() / "small";
    fs::create_directories(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=128k") != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{small};
    const fs::path home = small / "home";
    makeManyFiles(c.tree(), 20, "f");
    ASSERT_EQ(cli(scanArgs(home, c.tree())).status, 0);
    const std::string oldListing = readBytes(home / "data" / "CDFLD1" / "Files.Lst");
    const std::string oldList = readBytes(home / "data" / "CD.lst");

    // Long names: the new listing needs far more than the file system has left.
    makeManyFiles(c.tree(), 3000, std::string(150, 'n'));
    CliRun full = cli(scanArgs(home, c.tree()));
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("Не удалось записать файл " + (home / "data").string() + "/.staging-"), std::string::npos)
        << full.err;
    EXPECT_NE(full.err.find(": нет места на диске"), std::string::npos) << full.err;
    EXPECT_EQ(readBytes(home / "data" / "CDFLD1" / "Files.Lst"), oldListing);
    EXPECT_EQ(readBytes(home / "data" / "CD.lst"), oldList);
    for (const auto& entry : fs::directory_iterator(home / "data"))
        EXPECT_FALSE(entry.path().filename().native().starts_with(".")) << entry.path();
}
