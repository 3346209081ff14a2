// Content hashes, duplicates and verify end to end: a folder scanned by verolith-cli,
// then changed the ways a medium changes.

#include "support/cli_runner.h"
#include "support/missing_tool.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <filesystem>

using verolith::testsupport::readBytes;
using verolith::testsupport::TempDir;
using verolith::testsupport::writeBytes;
namespace fs = std::filesystem;

namespace {

using CliRun = verolith::testsupport::CliRun;

CliRun cli(const fs::path& home, const QStringList& args)
{
    return verolith::testsupport::runCli(VEROLITH_CLI, home, args);
}

QString q(const fs::path& p) { return QString::fromStdString(p.native()); }

class CliChecks : public ::testing::Test {
protected:
    // The medium: two copies of one content under different names, a text file and a
    // ZIP holding a copy of it, so duplicates by hash and by name differ.
    void SetUp() override
    {
        fs::create_directories(medium_ / "sub");
        writeBytes(medium_ / "big.bin", std::string(200000, 'b'));
        writeBytes(medium_ / "sub" / "copy.dat", std::string(200000, 'b'));
        writeBytes(medium_ / "sub" / "notes.txt", "the same notes");
        if (std::system(("cd '" + (medium_ / "sub").native() + "' && zip -q ../pack.zip notes.txt").c_str()) != 0)
            zipMissing_ = true;
    }

    CliRun scan(const fs::path& home, bool hashes)
    {
        return cli(home, {"scan", "--yes", "--hashes", hashes ? "on" : "off", q(medium_)});
    }

    TempDir dir_;
    fs::path medium_ = dir_ / "medium";
    fs::path home_ = dir_ / "home";
    bool zipMissing_ = false;
};

TEST_F(CliChecks, HashesAddTheirOwnFilesAndChangeNoOther)
{
    if (zipMissing_)
        MISSING_TOOL("zip");
    const fs::path plain = dir_ / "plain";
    ASSERT_EQ(scan(plain, false).status, 0);
    ASSERT_EQ(scan(home_, true).status, 0);
    const fs::path with = home_ / "data" / "CDFLD1", without = plain / "data" / "CDFLD1";
    for (const char* name : {"Files.Lst", "descr.fld", "descr.idx", "ico.idx"})
        EXPECT_EQ(readBytes(with / name), readBytes(without / name)) << name;
    EXPECT_EQ(readBytes(home_ / "data" / "CD.lst"), readBytes(plain / "data" / "CD.lst"));
    EXPECT_FALSE(fs::exists(without / "hash.fld"));
    EXPECT_FALSE(fs::exists(without / "hash.idx"));
    // big.bin, copy.dat, notes.txt and the member notes.txt (read for its description);
    // pack.zip itself is listed as an archive folder and has no hash.
    EXPECT_EQ(fs::file_size(with / "hash.idx"), 4u * 8);
}

TEST_F(CliChecks, DuplicatesByHashAndByName)
{
    if (zipMissing_)
        MISSING_TOOL("zip");
    ASSERT_EQ(scan(home_, true).status, 0);
    const CliRun byHash = cli(home_, {"duplicates", "--by", "hash"});
    EXPECT_EQ(byHash.status, 0) << byHash.err;
    const std::string disk = q(medium_).toStdString();
    EXPECT_EQ(byHash.out, "Группа 1: копий 2 по 200000 байт, лишних 200000 байт\n" + disk + "\t\\big.bin\t200000\n"
                              + disk + "\t\\sub\\copy.dat\t200000\n" + "Группа 2: копий 2 по 14 байт, лишних 14 байт\n"
                              + disk + "\t\\sub\\notes.txt\t14\n" + disk + "\t\\pack.zip|\\notes.txt\t14\n"
                              + "Групп: 2, лишних байт: 200014\n");
    const CliRun byName = cli(home_, {"duplicates", "--min-size", "10"});
    EXPECT_EQ(byName.out, "Группа 1: копий 2 по 14 байт, лишних 14 байт\n" + disk + "\t\\sub\\notes.txt\t14\n" + disk
                              + "\t\\pack.zip|\\notes.txt\t14\nГрупп: 1, лишних байт: 14\n");
    EXPECT_EQ(cli(home_, {"duplicates", "--min-size", "300000"}).out, "Групп: 0, лишних байт: 0\n");
    EXPECT_EQ(cli(home_, {"duplicates", "NOSUCH"}).status, 1);
    EXPECT_EQ(cli(home_, {"duplicates", "--by", "colour"}).status, 2);
}

TEST_F(CliChecks, VerifyCatchesFlippedTruncatedAndRemovedFiles)
{
    if (zipMissing_)
        MISSING_TOOL("zip");
    ASSERT_EQ(scan(home_, true).status, 0);
    const CliRun same = cli(home_, {"verify", "FLD1"});
    EXPECT_EQ(same.status, 0) << same.out;
    EXPECT_EQ(same.out, "Проверено файлов: 3, папок: 2, по хешу: 3; отсутствуют: 0, изменены: 0, не читаются: 0, "
                        "новые: 0. Диск совпадает с каталогом\n");

    // One byte flipped, size and date kept: only the hash can tell.
    const auto date = fs::last_write_time(medium_ / "big.bin");
    std::string flipped(200000, 'b');
    flipped[777] = 'c';
    writeBytes(medium_ / "big.bin", flipped);
    fs::last_write_time(medium_ / "big.bin", date);
    fs::resize_file(medium_ / "sub" / "copy.dat", 100);
    fs::remove(medium_ / "sub" / "notes.txt");
    const CliRun changed = cli(home_, {"verify", q(medium_)});
    EXPECT_EQ(changed.status, 3);
    EXPECT_NE(changed.out.find("Изменён: \\big.bin (содержимое)\n"), std::string::npos) << changed.out;
    EXPECT_NE(changed.out.find("Изменён: \\sub\\copy.dat (размер 200000 -> 100"), std::string::npos);
    EXPECT_NE(changed.out.find("Отсутствует: \\sub\\notes.txt\n"), std::string::npos);
    EXPECT_NE(changed.out.find("отсутствуют: 1, изменены: 2"), std::string::npos);

    // The medium elsewhere, as a disc's mount point would be.
    fs::rename(medium_, dir_ / "moved");
    EXPECT_EQ(cli(home_, {"verify", "FLD1", "--mount", q(dir_ / "moved")}).status, 3);
    EXPECT_EQ(cli(home_, {"verify", "FLD1"}).status, 3); // the folder is gone: the root is unreadable
    EXPECT_EQ(cli(home_, {"verify", "NOSUCH"}).status, 1);
}

} // namespace
