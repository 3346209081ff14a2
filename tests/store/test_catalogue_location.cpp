/*
 * Tests first-start setup and the temporary folder. dataFolderOf maps a program folder to its data
 * folder. prepareDataFolder creates that folder with a Files subfolder, reports firstRun only on
 * the call that creates it, and reports NotWritable when the folder cannot be made or written.
 * resetTemporaryFolder returns the Verolith subfolder, emptied.
 */
#include "store/catalogue_location.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace verolith;
using verolith::testsupport::TempDir;
namespace fs = std::filesystem;

TEST(CatalogueLocation, FirstStartCreatesDataAndFilesOnce)
{
    TempDir dir;
    fs::path data = store::dataFolderOf(dir / "program");
    auto first = store::prepareDataFolder(data);
    EXPECT_EQ(first.status, store::DataFolderStatus::Ready);
    EXPECT_TRUE(first.firstRun);
    EXPECT_TRUE(fs::is_directory(data / "Files"));
    EXPECT_FALSE(fs::exists(data / "test.txt"));
    // A second call finds the folder already there, so firstRun is false.
    EXPECT_FALSE(store::prepareDataFolder(data).firstRun);
}

TEST(CatalogueLocation, UnwritableDataFolderIsReported)
{
    TempDir dir;
    // A file where the program folder should be: the data folder cannot be made,
    // for root as for anyone.
    testsupport::writeBytes(dir / "program", "not a folder");
    auto r = store::prepareDataFolder(store::dataFolderOf(dir / "program"));
    EXPECT_EQ(r.status, store::DataFolderStatus::NotWritable);
    // The root user ignores permission bits, so the read-only case can only be checked for other
    // users.
    if (::geteuid() != 0) {
        fs::create_directories(dir / "ro" / "data");
        ::chmod((dir / "ro" / "data").c_str(), 0555);
        EXPECT_EQ(store::prepareDataFolder(dir / "ro" / "data").status, store::DataFolderStatus::NotWritable);
        ::chmod((dir / "ro" / "data").c_str(), 0755);
    }
}

TEST(CatalogueLocation, TemporaryFolderIsEmptiedReadOnlyFilesIncluded)
{
    TempDir dir;
    fs::create_directories(dir / "Verolith" / "old");
    testsupport::writeBytes(dir / "Verolith" / "old" / "left.txt", "x");
    ::chmod((dir / "Verolith" / "old" / "left.txt").c_str(), 0444);
    fs::path tmp = store::resetTemporaryFolder(dir.path());
    EXPECT_EQ(tmp, dir / "Verolith");
    EXPECT_TRUE(fs::is_directory(tmp));
    EXPECT_TRUE(fs::is_empty(tmp));
}
