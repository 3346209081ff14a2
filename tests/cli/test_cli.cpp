// verolith-cli against a catalogue written by hand in the catalogue's own formats.

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>

using verolith::testsupport::TempDir;
using verolith::testsupport::writeBytes;
namespace fs = std::filesystem;

namespace {

struct Run {
    int status;
    std::string out;
    std::string err;
};

Run cli(const TempDir& home, const QStringList& args)
{
    QProcess p;
    p.start(VEROLITH_CLI, QStringList{"--home", QString::fromStdString(home.path().string())} + args);
    p.waitForFinished(30000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// Windows-1251 text of the fixtures: "Музыка", "Мой диск", "Фото".
const std::string kMusic = "\xCC\xF3\xE7\xFB\xEA\xE0";
const std::string kMyDisk = "\xCC\xEE\xE9 \xE4\xE8\xF1\xEA";
const std::string kPhoto = "\xD4\xEE\xF2\xEE";

void writeCatalogue(const TempDir& home)
{
    fs::path data = home / "data";
    fs::create_directories(data / "CD1a2b3c4d");
    fs::create_directories(data / "CDFLD3");
    fs::create_directories(data / "CDFLD4");
    writeBytes(data / "CD.lst", "[" + kMusic + "=3]\r\n[Archive 2004=12]\r\n"
                                "1a2b3c4d*" + kMyDisk + "*MYDISK*650240*120*1503*3,5,*\r\n"
                                "FLD3*" + kPhoto + "*C:\\" + kPhoto + "*40000000*5*120**\r\n"
                                "FLD4*Unfinished*/home/x*1*1*1**\r\n");
    writeBytes(data / "CD1a2b3c4d" / "Files.Lst",
               "0\\E:*30.12.1899*1750\r\n"
               "1\\DOCS*01.02.2004 10:15:00*1750\r\n"
               "readme.txt*250*01.02.2004 10:15:00\r\n"
               "2\\pack.zip|*01.02.2004 10:15:00*1500\r\n"
               "a.txt*3000*15.01.2004 9:00:00\r\n"
               "1\\big*02.02.2004*5000000000\r\n"
               "film.iso*5000000000*02.02.2004\r\n");
    writeBytes(data / "CDFLD3" / "files.lst", "0\\" + kPhoto + "*30.12.1899*0\r\n");
    // A scan that never finished: listed nowhere, and the CLI deletes nothing.
    writeBytes(data / "CDFLD4" / "files1.lst", "0\\x*30.12.1899*0\r\n");
    writeBytes(data / "CDFLD4" / "Files.Lst", "0\\x*30.12.1899*0\r\n");
}

} // namespace

TEST(Cli, DisksAndGroups)
{
    TempDir home;
    writeCatalogue(home);
    auto disks = cli(home, {"disks"});
    EXPECT_EQ(disks.status, 0) << disks.err;
    // Disk-list order as loaded: folders before discs.
    EXPECT_EQ(disks.out, "FLD3\tfolder\tФото\tC:\\Фото\t40960000000\t5\t120\t\n"
                         "1a2b3c4d\tdisc\tМой диск\tMYDISK\t665845760\t120\t1503\tМузыка\n");
    EXPECT_TRUE(fs::exists(home / "data" / "CDFLD4" / "files1.lst"));

    auto music = cli(home, {"disks", "--group", "Музыка"});
    EXPECT_EQ(music.out, "1a2b3c4d\tdisc\tМой диск\tMYDISK\t665845760\t120\t1503\tМузыка\n");
    EXPECT_EQ(cli(home, {"disks", "--group", "none"}).status, 1);

    auto groups = cli(home, {"groups"});
    EXPECT_EQ(groups.out, "12\tArchive 2004\n3\tМузыка\n");
}

TEST(Cli, FoldersAndFiles)
{
    TempDir home;
    writeCatalogue(home);
    auto root = cli(home, {"ls", "1a2b3c4d"});
    EXPECT_EQ(root.status, 0) << root.err;
    EXPECT_EQ(root.out, "D\t6\tbig\t5000000000\t02.02.2004\n"
                        "D\t2\tDOCS\t1750\t01.02.2004 10:15:00\n");
    auto docs = cli(home, {"ls", "1a2b3c4d", "\\docs"});
    EXPECT_EQ(docs.out, "D\t4\tpack.zip|\t1500\t01.02.2004 10:15:00\n"
                        "F\t3\treadme.txt\t250\t01.02.2004 10:15:00\n");
    auto pack = cli(home, {"ls", "1a2b3c4d", "\\docs\\pack.zip|"});
    EXPECT_EQ(pack.out, "F\t5\ta.txt\t3000\t15.01.2004 9:00:00\n");
    auto big = cli(home, {"ls", "1a2b3c4d", "big"});
    EXPECT_EQ(big.out, "F\t7\tfilm.iso\t5000000000\t02.02.2004\n");
}

TEST(Cli, ErrorsAndUsage)
{
    TempDir home;
    writeCatalogue(home);
    struct Case { QStringList args; int status; };
    const Case cases[] = {
        {{"ls", "deadbeef"}, 1},
        {{"ls", "1a2b3c4d", "\\nothere"}, 1},
        {{"ls", "FLD4"}, 1},
        {{"frobnicate"}, 2},
        {{"ls"}, 2},
        {{}, 2},
    };
    for (const auto& c : cases) {
        auto r = cli(home, c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        if (c.status == 1) {
            EXPECT_FALSE(r.err.empty());
        }
    }
    TempDir empty;
    EXPECT_EQ(cli(empty, {"disks"}).status, 1);
}
