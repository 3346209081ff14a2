// verolith-cli scan: the disk id on standard output, the replace question answered by
// --yes, and the options that switch readers.

#include "support/cli_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <filesystem>

using verolith::testsupport::readBytes;
using verolith::testsupport::TempDir;
using verolith::testsupport::writeBytes;
namespace fs = std::filesystem;

namespace {

using verolith::testsupport::CliRun;

// Runs the built command-line program with dir/"home" as its home, so each test's catalogue ends
// up under home/data inside its own temporary folder.
CliRun cli(const TempDir& dir, const QStringList& args)
{
    return verolith::testsupport::runCli(VEROLITH_CLI, dir / "home", args);
}

// The folder to scan, as a QString for the argument list; callers append "/" or "/none" to vary
// the path.
QString tree(const TempDir& dir) { return QString::fromStdString((dir / "tree").string()); }

} // namespace

TEST(ScanCommand, ScansReplacesOnlyWithYesAndKeepsTheId)
{
    TempDir dir;
    fs::create_directories(dir / "tree");
    writeBytes(dir / "tree" / "readme.txt", "hello");
    // The first scan is given a trailing slash and the later ones none, yet they all land on disk
    // FLD1, which is why the second run meets the replace question.
    CliRun first = cli(dir, {"scan", tree(dir) + "/"});
    ASSERT_EQ(first.status, 0) << first.err;
    // Only the disk id goes to standard output; the folder and file counts go to standard error,
    // as the next check shows.
    EXPECT_EQ(first.out, "FLD1\n");
    EXPECT_NE(first.err.find("Папок: 1  Файлов: 3"), std::string::npos) << first.err;
    std::string listing = readBytes(dir / "home" / "data" / "CDFLD1" / "Files.Lst");
    // The folder line of the tree at level 0 comes first, then the file line, with star-separated
    // fields and CRLF line ends.
    EXPECT_TRUE(listing.starts_with("0\\tree*30.12.1899*5\r\nreadme.txt*5*"));
    // The new catalogue is marked with today's layout, so the window never converts it.
    EXPECT_EQ(readBytes(dir / "home" / "data" / "data.cfg"), "[General]\r\nBaseVersion = 1.4\r\n");

    writeBytes(dir / "tree" / "more.txt", "x");
    CliRun refused = cli(dir, {"scan", tree(dir)});
    // Without --yes the replace question is refused: exit status 1 and the earlier listing left
    // byte for byte.
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(readBytes(dir / "home" / "data" / "CDFLD1" / "Files.Lst"), listing);

    // With --all-text on and the two .txt files now in the tree, the descriptions count becomes 2.
    CliRun replaced = cli(dir, {"scan", "--yes", "--all-text", "on", tree(dir)});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(replaced.out, "FLD1\n");
    EXPECT_NE(replaced.err.find("Описаний: 2"), std::string::npos) << replaced.err;
    CliRun disks = cli(dir, {"disks"});
    // Replacing keeps a single disk rather than adding a second, so the disks command prints one
    // line.
    EXPECT_EQ(std::count(disks.out.begin(), disks.out.end(), '\n'), 1) << disks.out;
}

TEST(ScanCommand, MissingFolderIsAnError)
{
    TempDir dir;
    CliRun r = cli(dir, {"scan", tree(dir) + "/none"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
}

TEST(ScanCommand, ADiscScanNamesADriveOrStopsBeforeTouchingTheCatalogue)
{
    TempDir dir;
    fs::create_directories(dir / "tree");
    struct Case {
        QStringList args;
        int status;
        const char* message;
    };
    // Argument mistakes exit with 2, while a missing image or drive exits with 1; each case names
    // text its error message must contain.
    const Case cases[] = {
        {{"scan"}, 2, "FOLDER, --disc or --image"},
        {{"scan", tree(dir), "--disc", "/dev/sr0"}, 2, "excludes"},
        {{"scan", tree(dir), "--image", "disc.iso"}, 2, "excludes"},
        {{"scan", "--image", tree(dir) + "/missing.iso"}, 1, "Не удалось прочитать образ диска"},
        {{"scan", "--image", tree(dir)}, 1, "Не удалось прочитать образ диска"},
        {{"scan", "--disc", tree(dir)}, 1, "Нет такого CD-привода"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        CliRun run = cli(dir, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        // No case may create CD.lst, whether the arguments or the drive are at fault.
        EXPECT_FALSE(fs::exists(dir / "home" / "data" / "CD.lst"));
    }
}
