// Content hashes, duplicates and verify end to end: a folder scanned by verolith-cli,
// then changed the ways a medium changes.

#include "checks/medium_check.h"
#include "cli/verify_report.h"
#include "extract/jpeg_encoder.h"
#include "posix/read_only_file.h"
#include "store/content_hashes.h"
#include "store/indexed_container.h"
#include "store/listing_entries.h"
#include "support/cli_runner.h"
#include "support/disc_images.h"
#include "support/missing_tool.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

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
    // big.bin, copy.dat, notes.txt, pack.zip (listed as an archive folder) and the
    // member notes.txt (read for its description).
    EXPECT_EQ(fs::file_size(with / "hash.idx"), 5u * 8);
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
    EXPECT_EQ(same.out, "Проверено файлов: 3, папок: 2, по хешу: 4; отсутствуют: 0, изменены: 0, не читаются: 0, "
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

// A disc scanned from an image, in no drive: the image it was scanned from is checked,
// and --mount takes an image file as well as a folder.
TEST_F(CliChecks, VerifyReadsDiscImages)
{
    const fs::path iso = dir_ / "disc.iso";
    if (!verolith::testsupport::makeIsoImage(medium_, iso, "CHECKED", true))
        MISSING_TOOL("xorriso");
    const CliRun scanned = cli(home_, {"scan", "--image", q(iso)});
    ASSERT_EQ(scanned.status, 0) << scanned.err;
    const QString id = QString::fromStdString(scanned.out.substr(0, scanned.out.find('\n')));
    const CliRun same = cli(home_, {"verify", id});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    EXPECT_NE(same.err.find("Проверяется образ диска " + iso.native()), std::string::npos) << same.err;

    writeBytes(medium_ / "sub" / "notes.txt", "other notes, longer");
    ASSERT_TRUE(verolith::testsupport::makeIsoImage(medium_, dir_ / "other.iso", "CHECKED", true));
    const CliRun changed = cli(home_, {"verify", id, "--mount", q(dir_ / "other.iso")});
    EXPECT_EQ(changed.status, 3);
    EXPECT_NE(changed.out.find("Изменён: \\sub\\notes.txt (размер 14 -> 19"), std::string::npos) << changed.out;

    const CliRun notImage = cli(home_, {"verify", id, "--mount", q(medium_ / "big.bin")});
    EXPECT_EQ(notImage.status, 1);
    EXPECT_NE(notImage.err.find("Не удалось распознать образ диска"), std::string::npos) << notImage.err;
}

// A medium with a file that opens but cannot be read (EIO, as a scratched disc gives):
// verify names it, counts it in the summary and exits as for a medium that differs.
TEST_F(CliChecks, VerifyReportsAFileThatCannotBeRead)
{
    if (zipMissing_)
        MISSING_TOOL("zip");
    ASSERT_EQ(scan(home_, true).status, 0);
    struct FailingFile final : verolith::posix::ByteView {
        std::int64_t size() const override { return 200000; }
        verolith::posix::IoResult readAt(std::int64_t, void*, std::size_t) const override { return {0, EIO}; }
    };
    const fs::path broken = medium_ / "sub" / "copy.dat";
    const verolith::posix::FileOpener opener = [&](const fs::path& file) {
        return file == broken ? verolith::posix::ReadOnlyFile(std::make_shared<FailingFile>())
                              : verolith::posix::ReadOnlyFile(file);
    };
    const auto report = verolith::checks::checkMedium(home_ / "data" / "CDFLD1", medium_, {}, {}, nullptr, opener);
    std::ostringstream out, err;
    EXPECT_EQ(verolith::cli::printCheckReport(report, out, err), verolith::cli::kVerifyDiffers);
    EXPECT_EQ(out.str(), "Не читается: \\sub\\copy.dat (" + std::string(std::strerror(EIO))
                             + ")\nПроверено файлов: 3, папок: 2, по хешу: 3; отсутствуют: 0, изменены: 0, "
                               "не читаются: 1, новые: 0\n");
    EXPECT_EQ(err.str(), "");
}

// An archive's hash is stored under the number of its own line, whether the scan lists
// it as a folder (pack.zip) or could not and wrote it as a file (broken.zip).
TEST_F(CliChecks, ArchivesGetTheirOwnHashes)
{
    if (zipMissing_)
        MISSING_TOOL("zip");
    const std::string junk = "not an archive, though named as one";
    writeBytes(medium_ / "broken.zip", junk);
    const fs::path other = dir_ / "other";
    fs::create_directories(other / "deep");
    fs::copy_file(medium_ / "pack.zip", other / "deep" / "same.zip");
    writeBytes(other / "junk.zip", junk);
    ASSERT_EQ(scan(home_, true).status, 0);
    ASSERT_EQ(cli(home_, {"scan", "--yes", "--hashes", "on", q(other)}).status, 0);

    // Hashes under wrong numbers would show as changed content here.
    const CliRun same = cli(home_, {"verify", "FLD1"});
    EXPECT_EQ(same.status, 0) << same.out;
    EXPECT_NE(same.out.find("по хешу: 5;"), std::string::npos) << same.out;

    const std::string disk = q(medium_).toStdString(), otherDisk = q(other).toStdString();
    const CliRun byHash = cli(home_, {"duplicates", "--by", "hash"});
    // The group of each size, in whatever order the disks come.
    auto group = [&](const std::string& size) {
        const size_t start = byHash.out.find("копий 2 по " + size + " байт");
        return start == std::string::npos ? std::string()
                                          : byHash.out.substr(start, byHash.out.find("Группа", start) - start);
    };
    const std::string zips = group(std::to_string(fs::file_size(medium_ / "pack.zip")));
    EXPECT_NE(zips.find(disk + "\t\\pack.zip\t"), std::string::npos) << byHash.out;
    EXPECT_NE(zips.find(otherDisk + "\t\\deep\\same.zip\t"), std::string::npos);
    const std::string junks = group(std::to_string(junk.size()));
    EXPECT_NE(junks.find(disk + "\t\\broken.zip\t"), std::string::npos);
    EXPECT_NE(junks.find(otherDisk + "\t\\junk.zip\t"), std::string::npos);

    // One byte flipped in each archive, sizes and dates kept.
    for (const fs::path& file : {medium_ / "pack.zip", medium_ / "broken.zip"}) {
        const auto date = fs::last_write_time(file);
        std::string bytes = readBytes(file);
        bytes[bytes.size() / 2] ^= 1;
        writeBytes(file, bytes);
        fs::last_write_time(file, date);
    }
    const CliRun changed = cli(home_, {"verify", "FLD1"});
    EXPECT_EQ(changed.status, 3);
    EXPECT_NE(changed.out.find("Изменён: \\pack.zip (содержимое)\n"), std::string::npos) << changed.out;
    EXPECT_NE(changed.out.find("Изменён: \\broken.zip (содержимое)\n"), std::string::npos);
    EXPECT_NE(changed.out.find("изменены: 2,"), std::string::npos);
}

namespace {

void writePicture(const fs::path& path, int seed)
{
    verolith::extract::Bitmap24 bitmap;
    bitmap.resize({400, 300});
    for (size_t i = 0; i < bitmap.pixels.size(); ++i)
        bitmap.pixels[i] = static_cast<std::uint8_t>((i * 7919 + static_cast<size_t>(seed) * 104729) % 251);
    writeBytes(path, *verolith::extract::encodeJpeg(bitmap, 90));
}

// Every entry of the disk's three containers by the catalogue path of the file they
// belong to, the number in their names replaced by that path.
std::map<std::string, std::string> entriesByPath(const fs::path& diskFolder)
{
    std::map<std::int64_t, std::string> paths;
    verolith::store::forEachListingEntry(diskFolder / "Files.Lst", [&](const verolith::store::ListingEntry& e) {
        paths[e.number] = e.folder ? *e.path : *e.path + "\\" + std::string(e.name);
        return true;
    });
    std::map<std::string, std::string> entries;
    for (const char* container : {"descr.fld", "ico.fld", "hash.fld"}) {
        const auto index = verolith::store::readIndexOf(diskFolder / container);
        for (const auto& [number, path] : paths)
            for (const std::string& name :
                 verolith::store::listEntryNames(index, diskFolder / container, std::to_string(number) + "_*")) {
                std::string data;
                EXPECT_TRUE(verolith::store::readEntry(index, diskFolder / container, name, data));
                entries[std::string(container) + " " + path + " " + name.substr(std::to_string(number).size())] = data;
            }
    }
    return entries;
}

} // namespace

TEST_F(CliChecks, RescanKeepsWhatItReadOfUnchangedFiles)
{
    for (int i = 0; i < 3; ++i)
        writePicture(medium_ / ("p" + std::to_string(i) + ".jpg"), i);
    writeBytes(medium_ / "file_id.diz", "about this disk");
    const QStringList scanArgs{"scan", "--yes", "--hashes", "on", "--thumbnails", "on", q(medium_)};
    ASSERT_EQ(cli(home_, scanArgs).status, 0);
    const fs::path disk = home_ / "data" / "CDFLD1";
    auto before = entriesByPath(disk);
    ASSERT_TRUE(before.count("ico.fld \\p1.jpg .jpg"));

    // p0.jpg gets other bytes under the same size and date: a rescan that kept its
    // entries still holds the old hash, one that read it again the new one.
    const auto date = fs::last_write_time(medium_ / "p0.jpg");
    std::string bytes = readBytes(medium_ / "p0.jpg");
    bytes[bytes.size() / 2] ^= 1;
    writeBytes(medium_ / "p0.jpg", bytes);
    fs::last_write_time(medium_ / "p0.jpg", date);
    writeBytes(medium_ / "sub" / "notes.txt", "other notes, longer"); // changed
    fs::remove(medium_ / "p2.jpg");                                   // removed
    writeBytes(medium_ / "added.txt", "new");                         // new
    const CliRun rescan = cli(home_, scanArgs);
    ASSERT_EQ(rescan.status, 0);
    EXPECT_NE(rescan.err.find("Новых файлов: 1, изменённых: 1, удалённых: 1, без изменений: 5 (списки в verolith.log)"),
              std::string::npos)
        << rescan.err;
    const std::string log = readBytes(home_ / "verolith.log");
    EXPECT_NE(log.find("|новый|\\added.txt\n"), std::string::npos) << log;
    EXPECT_NE(log.find("|изменён|\\sub\\notes.txt\n"), std::string::npos);
    EXPECT_NE(log.find("|удалён|\\p2.jpg\n"), std::string::npos);

    auto after = entriesByPath(disk);
    for (auto it = before.begin(); it != before.end();)
        it = it->first.find("p2.jpg") != std::string::npos || it->first.find("notes.txt") != std::string::npos
                 ? before.erase(it)
                 : std::next(it);
    for (const auto& [key, data] : before)
        EXPECT_EQ(after[key], data) << key; // byte for byte, the old p0.jpg hash included
    EXPECT_TRUE(after.count("hash.fld \\added.txt _XXH3"));
    EXPECT_NE(after["hash.fld \\sub\\notes.txt _XXH3"], "");

    // Thumbnails switched off, then on again: a disk read without them lends nothing,
    // and the rescan reads every picture.
    const QStringList withoutThumbnails{"scan", "--yes", "--hashes", "on", "--thumbnails", "off", q(medium_)};
    ASSERT_EQ(cli(home_, withoutThumbnails).status, 0);
    EXPECT_FALSE(entriesByPath(disk).count("ico.fld \\p1.jpg .jpg"));
    const CliRun again = cli(home_, scanArgs);
    ASSERT_EQ(again.status, 0);
    EXPECT_EQ(again.err.find("Новых файлов"), std::string::npos) << again.err;
    EXPECT_TRUE(entriesByPath(disk).count("ico.fld \\p1.jpg .jpg"));

    // Without the setting every file is read again.
    writeBytes(home_ / "Verolith.ini", "[Verolith]\r\nFastRescan = 0\r\n");
    const CliRun full = cli(home_, scanArgs);
    ASSERT_EQ(full.status, 0);
    EXPECT_EQ(full.err.find("Новых файлов"), std::string::npos);
    EXPECT_NE(entriesByPath(disk)["hash.fld \\p0.jpg _XXH3"], before["hash.fld \\p0.jpg _XXH3"]);
}

} // namespace
