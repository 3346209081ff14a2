// verolith-cli against a catalogue written by hand in the catalogue's own formats.

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include "support/cli_runner.h"

#include <QStringList>

#include <filesystem>

using verolith::testsupport::TempDir;
using verolith::testsupport::writeBytes;
namespace fs = std::filesystem;

namespace {

using Run = verolith::testsupport::CliRun;

// The temporary directory is handed to runCli as the home whose data folder the built verolith-cli
// reads, so each test sees only the catalogue it wrote there.
Run cli(const TempDir& home, const QStringList& args)
{
    return verolith::testsupport::runCli(VEROLITH_CLI, home.path(), args);
}

// Windows-1251 text of the fixtures: "Музыка", "Мой диск", "Фото".
const std::string kMusic = "\xCC\xF3\xE7\xFB\xEA\xE0";
const std::string kMyDisk = "\xCC\xEE\xE9 \xE4\xE8\xF1\xEA";
const std::string kPhoto = "\xD4\xEE\xF2\xEE";

// CD.lst holds group lines "[name=number]" and then one "*"-separated line per disk. The disc's
// group field "3,5," names groups 3 and 5, but only 3 exists, so the disks output shows Музыка
// alone.
void writeCatalogue(const TempDir& home)
{
    fs::path data = home / "data";
    fs::create_directories(data / "CD1a2b3c4d");
    fs::create_directories(data / "CDFLD3");
    fs::create_directories(data / "CDFLD4");
    writeBytes(data / "CD.lst", "[" + kMusic
                                    + "=3]\r\n[Archive 2004=12]\r\n"
                                      "1a2b3c4d*"
                                    + kMyDisk
                                    + "*MYDISK*650240*120*1503*3,5,*\r\n"
                                      "FLD3*"
                                    + kPhoto + "*C:\\" + kPhoto
                                    + "*40000000*5*120**\r\n"
                                      "FLD4*Unfinished*/home/x*1*1*1**\r\n");
    // Folder lines read "level\name*date*size" and file lines "name*size*date". Lines are numbered
    // from 1, and ls prints that number: DOCS is 2, pack.zip| 4 and film.iso 7. The 5000000000
    // sizes need more than 32 bits.
    writeBytes(data / "CD1a2b3c4d" / "Files.Lst", "0\\E:*30.12.1899*1750\r\n"
                                                  "1\\DOCS*01.02.2004 10:15:00*1750\r\n"
                                                  "readme.txt*250*01.02.2004 10:15:00\r\n"
                                                  "2\\pack.zip|*01.02.2004 10:15:00*1500\r\n"
                                                  "a.txt*3000*15.01.2004 9:00:00\r\n"
                                                  "1\\big*02.02.2004*5000000000\r\n"
                                                  "film.iso*5000000000*02.02.2004\r\n");
    writeBytes(data / "CDFLD3" / "files.lst", "0\\" + kPhoto + "*30.12.1899*0\r\n");
    // A scan that never finished: listed nowhere, and the CLI deletes nothing.
    writeBytes(data / "CDFLD4" / "files1.lst", "0\\x*30.12.1899*0\r\n");
    // FLD4 has a CD.lst line, yet disks leaves it out and ls FLD4 fails with status 1, while its
    // files1.lst must stay in place.
    writeBytes(data / "CDFLD4" / "Files.Lst", "0\\x*30.12.1899*0\r\n");
}

} // namespace

TEST(Cli, DisksAndGroups)
{
    TempDir home;
    writeCatalogue(home);
    auto disks = cli(home, {"disks"});
    // Sizes print as the stored number times 1024: 650240 gives 665845760 and 40000000 gives
    // 40960000000. Names are converted from Windows-1251 to UTF-8, and the folder's empty last
    // column means it is in no group.
    EXPECT_EQ(disks.status, 0) << disks.err;
    // Disk-list order as loaded: folders before discs.
    EXPECT_EQ(disks.out, "FLD3\tfolder\tФото\tC:\\Фото\t40960000000\t5\t120\t\n"
                         "1a2b3c4d\tdisc\tМой диск\tMYDISK\t665845760\t120\t1503\tМузыка\n");
    EXPECT_TRUE(fs::exists(home / "data" / "CDFLD4" / "files1.lst"));

    // The group is named in UTF-8, as typed. A group that does not exist exits with status 1.
    auto music = cli(home, {"disks", "--group", "Музыка"});
    EXPECT_EQ(music.out, "1a2b3c4d\tdisc\tМой диск\tMYDISK\t665845760\t120\t1503\tМузыка\n");
    EXPECT_EQ(cli(home, {"disks", "--group", "none"}).status, 1);

    auto groups = cli(home, {"groups"});
    // Each group prints as its number, a tab and its name.
    EXPECT_EQ(groups.out, "12\tArchive 2004\n3\tМузыка\n");
}

TEST(Cli, FoldersAndFiles)
{
    TempDir home;
    writeCatalogue(home);
    // With no path, the root is listed: folders first, ordered by name without regard to case (big
    // before DOCS). Each row holds kind, line number, name, size and date as written.
    auto root = cli(home, {"ls", "1a2b3c4d"});
    EXPECT_EQ(root.status, 0) << root.err;
    EXPECT_EQ(root.out, "D\t6\tbig\t5000000000\t02.02.2004\n"
                        "D\t2\tDOCS\t1750\t01.02.2004 10:15:00\n");
    // Path parts match without regard to case, and an archive's trailing "|" is part of its name.
    // A leading "\" may be left out, as "big" shows.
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
    struct Case {
        QStringList args;
        int status;
    };
    // Status 1 means a disk or folder was not found, and a message goes to stderr. Status 2 means
    // the command line itself is wrong.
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
    // A home without catalogue data makes disks fail with status 1.
    EXPECT_EQ(cli(empty, {"disks"}).status, 1);
}

namespace {

// A disk whose names hold what a terminal or a tab-separated line must not see raw.
// Line numbers: 1 root, 2-4 its files, 5 and 6 the control folder and its file, 7
// and 8 the "\" folder, 9 and 10 the long folder.
const std::string kLongName(300, 'n');

void writeAwkwardDisk(const TempDir& home)
{
    fs::path data = home / "data";
    fs::create_directories(data / "CDFLD1");
    // The disk's name and label carry "<XX>" escapes and a raw "<1B>". The group name "a,b" holds
    // a comma.
    writeBytes(data / "CD.lst", "[a,b=2]\r\nFLD1*<5B>2004<5D> <1B>]*/home/u/<5B>2004<5D>*1*4*9*2,*\r\n");
    // Stored names use "<XX>" escapes for the awkward bytes. The sizes 1, 3 and 2 and the folder
    // sizes 10, 5 and 7 let each row be told apart.
    writeBytes(data / "CDFLD1" / "Files.Lst", "0\\root*30.12.1899*0\r\n"
                                              "bad<%FF>.txt*1*01.02.2004\r\n"
                                              "<5B>2004] old.mp3*3*01.02.2004\r\n"
                                              "tab<09>name*2*01.02.2004\r\n"
                                              "1\\ctrl<01><1B>[31m*01.02.2004*10\r\n"
                                              "x.txt*10*01.02.2004\r\n"
                                              "1\\back<5C>slash*01.02.2004*5\r\n"
                                              "y.txt*5*01.02.2004\r\n"
                                              "1\\"
                                                  + kLongName
                                                  + "*01.02.2004 10:15:00*7\r\n"
                                                    "z.txt*7*01.02.2004 10:15:00\r\n");
}

} // namespace

TEST(Cli, AwkwardNamesPrintEscapedAndAddressBack)
{
    TempDir home;
    writeAwkwardDisk(home);
    auto root = cli(home, {"ls", "FLD1"});
    EXPECT_EQ(root.status, 0) << root.err;
    // "<5B>" prints as a plain "[", while "<5C>", "<09>", "<01><1B>" and "<%FF>" print exactly as
    // stored, so no tab, backslash or control byte reaches the output raw.
    EXPECT_EQ(root.out, "D\t7\tback<5C>slash\t5\t01.02.2004\n"
                        "D\t5\tctrl<01><1B>[31m\t10\t01.02.2004\n"
                        "D\t9\t"
                            + kLongName
                            + "\t7\t01.02.2004 10:15:00\n"
                              "F\t2\tbad<%FF>.txt\t1\t01.02.2004\n"
                              "F\t3\t[2004] old.mp3\t3\t01.02.2004\n"
                              "F\t4\ttab<09>name\t2\t01.02.2004\n");
    // Every folder can be named back in the printed form, with or without the root "\".
    struct Case {
        QString path;
        std::string out;
    };
    // Printed forms match back without regard to case, with or without the leading "\", and a
    // trailing "\" is accepted.
    const Case cases[] = {
        {"\\ctrl<01><1B>[31m", "F\t6\tx.txt\t10\t01.02.2004\n"},
        {"BACK<5C>SLASH", "F\t8\ty.txt\t5\t01.02.2004\n"},
        {QString::fromStdString("\\" + kLongName + "\\"), "F\t10\tz.txt\t7\t01.02.2004 10:15:00\n"},
    };
    for (const Case& c : cases) {
        auto r = cli(home, {"ls", "FLD1", c.path});
        EXPECT_EQ(r.status, 0) << c.path.toStdString() << r.err;
        EXPECT_EQ(r.out, c.out) << c.path.toStdString();
    }
    // A "\" typed as itself separates: there is no folder "back".
    auto split = cli(home, {"ls", "FLD1", "back\\slash"});
    // The typed "\" splits the path into "back" and "slash", and no folder "back" exists, so ls
    // fails with status 1.
    EXPECT_EQ(split.status, 1);
    // An error message never carries the control characters typed.
    auto missing = cli(home, {"ls", "FLD1", QString::fromUtf8("\x1b[31mnone")});
    EXPECT_EQ(missing.status, 1);
    // The typed ESC byte must not appear anywhere in stderr.
    EXPECT_EQ(missing.err.find('\x1b'), std::string::npos) << missing.err;

    auto disks = cli(home, {"disks"});
    // "<5B>" and "<5D>" become brackets in the disk's name and label, but "<1B>" stays escaped.
    // The group name's comma prints as "<2C>", while the JSON output keeps it as "a,b" inside an
    // array.
    EXPECT_EQ(disks.out, "FLD1\tfolder\t[2004] <1B>]\t/home/u/[2004]\t1024\t4\t9\ta<2C>b\n");
    auto found = cli(home, {"search", "--mask", "[2004]*"});
    // The mask's brackets are plain characters compared against the printed name, and a root file
    // has an empty path column.
    EXPECT_EQ(found.out, "FLD1\t\t[2004] old.mp3\t3\t01.02.2004\n") << found.err;
}

TEST(Cli, JsonLines)
{
    TempDir home;
    writeAwkwardDisk(home);
    // --json may come between the disk id and the path as well as before the disk.
    auto ls = cli(home, {"ls", "FLD1", "--json", "back<5C>slash"});
    EXPECT_EQ(ls.out, "{\"kind\":\"F\",\"number\":8,\"name\":\"y.txt\",\"size\":5,\"date\":\"01.02.2004\"}\n")
        << ls.err;
    auto root = cli(home, {"ls", "--json", "FLD1"});
    EXPECT_NE(root.out.find("{\"kind\":\"D\",\"number\":7,\"name\":\"back<5C>slash\",\"size\":5,"), std::string::npos);
    EXPECT_NE(root.out.find("\"name\":\"tab<09>name\""), std::string::npos);
    auto disks = cli(home, {"disks", "--json"});
    // The JSON size is the stored 1 times 1024, as in the text output.
    EXPECT_EQ(disks.out, "{\"id\":\"FLD1\",\"kind\":\"folder\",\"name\":\"[2004] <1B>]\",\"label\":\"/home/u/[2004]\","
                         "\"size\":1024,\"folders\":4,\"files\":9,\"groups\":[\"a,b\"]}\n");
    auto groups = cli(home, {"groups", "--json"});
    EXPECT_EQ(groups.out, "{\"number\":2,\"name\":\"a,b\"}\n");
    auto found = cli(home, {"search", "--json", "--mask", "*.txt", "--disk", "FLD1"});
    // Results come ordered by folder path, root first with an empty path. Each "\\\\" here is one
    // backslash escaped for JSON.
    EXPECT_EQ(
        found.out,
        "{\"disk\":\"FLD1\",\"path\":\"\",\"name\":\"bad<%FF>.txt\",\"size\":1,\"date\":\"01.02.2004\"}\n"
        "{\"disk\":\"FLD1\",\"path\":\"\\\\back<5C>slash\",\"name\":\"y.txt\",\"size\":5,\"date\":\"01.02.2004\"}\n"
        "{\"disk\":\"FLD1\",\"path\":\"\\\\ctrl<01><1B>[31m\",\"name\":\"x.txt\",\"size\":10,\"date\":\"01.02.2004\"}\n"
        "{\"disk\":\"FLD1\",\"path\":\"\\\\"
            + kLongName + "\",\"name\":\"z.txt\",\"size\":7,\"date\":\"01.02.2004 10:15:00\"}\n");
}

namespace {

// The user's catalogue of the catalogue above: a folder with one stored file, a link
// to DOCS and a link to the whole disk, and an empty folder.
void writeUserCatalogue(const TempDir& home)
{
    fs::path data = home / "data";
    // Each node is a "[Tree-N]" line at depth N with kind F, L or D, followed by FileItem and
    // FolderSize lines. Only the first folder's FileItem is not -1, and it alone has a file list.
    writeBytes(data / "Tree.tre",
               "[Tree-0]F***" + kMusic
                   + "\r\n[FileItem]100\r\n[FolderSize]0,4000,1,0,-1,-1\r\n"
                     "[Tree-1]L*1a2b3c4d*E:\\DOCS*DOCS\r\n[FileItem]-1\r\n[FolderSize]1750,0,0,1,-1,-1\r\n"
                     "[Tree-1]D*1a2b3c4d*E:*old name\r\n[FileItem]-1\r\n[FolderSize]1750,0,0,0,-1,-1\r\n"
                     "[Tree-0]F***empty\r\n[FileItem]-1\r\n[FolderSize]0,0,0,0,-1,-1\r\n");
    // The line holds disk id, name, path, size, date and number. catalogue ls prints the trailing
    // 3 as the file's number.
    const std::string list = "1a2b3c4d*song.mp3*DOCS\\*4000*01.02.2004 10:15:00*3\r\n";
    std::string container(1, '\x01');
    container += "1" + std::string(99, '0');
    container += std::string("\x02") + "00";
    // The list's length is written low byte first in four bytes, which holds only while the line
    // stays under 256 bytes.
    container += std::string{static_cast<char>(list.size()), 0, 0, 0};
    container += list;
    fs::create_directories(data / "Files");
    writeBytes(data / "Files" / "F1.fld", container);
}

} // namespace

TEST(Cli, UserCatalogue)
{
    TempDir home;
    writeCatalogue(home);
    // Without Tree.tre the command prints nothing, succeeds, and creates no file.
    auto none = cli(home, {"catalogue"});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "");
    EXPECT_FALSE(fs::exists(home / "data" / "Tree.tre")); // read-only: nothing created

    writeUserCatalogue(home);
    auto tree = cli(home, {"catalogue"});
    EXPECT_EQ(tree.status, 0) << tree.err;
    // The folder's 7500 equals the 4000 in its own FolderSize line plus the 1750 in each child's.
    EXPECT_EQ(tree.out, "0\tF\tМузыка\t\t\t7500\t2\n"
                        "1\tL\tDOCS\t1a2b3c4d\tE:\\DOCS\t1750\t1\n"
                        "1\tD\tМой диск\t1a2b3c4d\tE:\t1750\t0\n"
                        "0\tF\tempty\t\t\t0\t0\n");

    // Lowercase "музыка" still finds Музыка.
    auto own = cli(home, {"catalogue", "ls", "музыка"});
    EXPECT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(own.out, "F\t3\tsong.mp3\t4000\t01.02.2004 10:15:00\t1a2b3c4d\tDOCS\\\n");
    // "/" separates catalogue levels. Following the link lists disk 1a2b3c4d's DOCS folder, so
    // readme.txt shows its own line number 3, the disk id and the path "\E:\DOCS".
    auto linked = cli(home, {"catalogue", "ls", "Музыка/DOCS"});
    EXPECT_EQ(linked.out, "F\t3\treadme.txt\t250\t01.02.2004 10:15:00\t1a2b3c4d\t\\E:\\DOCS\n");
    auto json = cli(home, {"catalogue", "ls", "--json", "Музыка/DOCS"});
    EXPECT_NE(json.out.find("\"name\":\"readme.txt\""), std::string::npos) << json.out;

    // A missing node and an empty path both fail with status 1 and a message.
    for (const QStringList& args :
         {QStringList{"catalogue", "ls", "Музыка/nothere"}, QStringList{"catalogue", "ls", ""}}) {
        auto r = cli(home, args);
        EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.empty());
    }
    // Leaving out the path is a usage error, so it exits with 2. A home with no data at all makes
    // catalogue exit with 1.
    EXPECT_EQ(cli(home, {"catalogue", "ls"}).status, 2);
    TempDir empty;
    EXPECT_EQ(cli(empty, {"catalogue"}).status, 1);
}
