// A medium compared with its catalogue: a folder written here, its listing and hashes
// written as a scan writes them, then the folder changed in the ways a medium changes.

#include "checks/medium_check.h"
#include "extract/content_hash.h"
#include "posix/read_only_file.h"
#include "scan/entry_date.h"
#include "store/content_hashes.h"
#include "support/temp_dir.h"
#include "text/datetime.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

using namespace verolith;
using verolith::testsupport::TempDir;
using verolith::testsupport::writeBytes;
namespace fs = std::filesystem;

namespace {

constexpr std::time_t kDate = 1100000000; // November 2004

// Writes the bytes and sets both access and modification times to kDate, so each file's date
// matches its listing line.
void writeFile(const fs::path& path, std::string_view bytes)
{
    writeBytes(path, bytes);
    const timespec times[2] = {{kDate, 0}, {kDate, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Builds a listing file line as a scan writes it: name, size and date joined by "*", ended by
// CRLF. The date is rounded to DOS resolution.
std::string fileLine(const fs::path& file)
{
    return file.filename().native() + "*" + std::to_string(fs::file_size(file)) + "*"
           + text::formatDateTime(scan::dosResolutionDateTime(kDate)) + "\r\n";
}

// Builds a hash container record for a listing line number. It holds a length byte, the name made
// of the number and kHashEntrySuffix, the four bytes written here, and the encoded hash of the
// file's contents.
std::string hashEntry(int number, const fs::path& file)
{
    const std::string name = std::to_string(number) + store::kHashEntrySuffix;
    std::string entry(1, static_cast<char>(name.size()));
    entry += name + std::string("\x08\0\0\0", 4) + store::encodeContentHash(*extract::hashFileContents(file).hash);
    return entry;
}

class MediumCheck : public ::testing::Test {
protected:
    // The medium: a.txt, docs/b.txt, docs/c.bin, pack.zip (listed as an archive folder
    // with a member), .hidden/ (never scanned); hashes for a.txt and c.bin.
    void SetUp() override
    {
        fs::create_directories(medium_ / "docs");
        fs::create_directories(medium_ / ".hidden");
        writeFile(medium_ / "a.txt", "alpha");
        writeFile(medium_ / "docs" / "b.txt", "bravo bravo");
        writeFile(medium_ / "docs" / "c.bin", std::string(300000, 'c'));
        writeFile(medium_ / "Pack.ZIP", "PK not really");
        fs::create_directories(disk_);
        // The archive's line carries 13, the length of "PK not really". inner.txt is a member
        // listed under it, not a file on the medium.
        writeBytes(disk_ / "Files.Lst", "0\\medium*30.12.1899*0\r\n"               // 1
                                            + fileLine(medium_ / "a.txt")          // 2
                                            + "1\\docs*01.01.2004*0\r\n"           // 3
                                            + fileLine(medium_ / "docs" / "b.txt") // 4
                                            + fileLine(medium_ / "docs" / "c.bin") // 5
                                            + "1\\pack.zip|*30.12.1899*13\r\n"     // 6
                                            + "inner.txt*5*01.01.2004\r\n");       // 7
        // Hashes are keyed by listing line: 2 is a.txt and 5 is c.bin, so b.txt has none.
        writeBytes(disk_ / store::kHashContainerName,
                   hashEntry(2, medium_ / "a.txt") + hashEntry(5, medium_ / "docs" / "c.bin"));
    }

    // readAll also reads files that have no stored hash.
    checks::CheckReport check(bool readAll = false) { return checks::checkMedium(disk_, medium_, {readAll}); }

    std::vector<std::string> findings(const checks::CheckReport& report)
    {
        std::vector<std::string> out;
        for (const auto& f : report.findings)
            out.push_back(checks::findingLabel(f) + " " + f.path + " " + checks::findingDetail(f));
        return out;
    }

    TempDir dir_;
    fs::path medium_ = dir_ / "medium";
    fs::path disk_ = dir_ / "CDFLD1";
};

TEST_F(MediumCheck, UnchangedMediumMatches)
{
    // check(true) reads every file, with or without a stored hash.
    const checks::CheckReport report = check(true);
    EXPECT_TRUE(report.findings.empty()) << findings(report).front();
    EXPECT_TRUE(report.matches());
    EXPECT_EQ(report.filesChecked, 3);
    EXPECT_EQ(report.hashesCompared, 2);
    EXPECT_EQ(checks::summaryLine(report), "Проверено файлов: 3, папок: 2, по хешу: 2; отсутствуют: 0, изменены: 0, "
                                           "не читаются: 0, новые: 0. Диск совпадает с каталогом");
}

TEST_F(MediumCheck, FlippedByteTruncatedRemovedAndNew)
{
    std::string flipped(300000, 'c');
    flipped[123456] = 'd';
    writeFile(medium_ / "docs" / "c.bin", flipped); // same size and date: only the hash tells
    writeFile(medium_ / "docs" / "b.txt", "bravo");
    fs::remove(medium_ / "a.txt");
    writeFile(medium_ / "docs" / "new.txt", "n");
    writeFile(medium_ / "Pack.ZIP", "PK"); // an archive's line keeps the archive file's size
    const checks::CheckReport report = check();
    // Findings follow the listing's order, and new files come last. The medium's Pack.ZIP matches
    // the "pack.zip" line despite the different case.
    EXPECT_EQ(findings(report), (std::vector<std::string>{
                                    "Отсутствует \\a.txt ",
                                    "Изменён \\pack.zip размер 13 -> 2",
                                    "Изменён \\docs\\b.txt размер 11 -> 5",
                                    "Изменён \\docs\\c.bin содержимое",
                                    "Новый \\docs\\new.txt ",
                                }));
    EXPECT_FALSE(report.matches());
    // One missing, three changed and one new file make five.
    EXPECT_EQ(report.missing + report.changed + report.added, 5);
}

TEST_F(MediumCheck, DatesFoldersAndUnreadableFiles)
{
    const timespec later[2] = {{kDate + 86400, 0}, {kDate + 86400, 0}};
    // A day later on a.txt is reported as a date change.
    ASSERT_EQ(::utimensat(AT_FDCWD, (medium_ / "a.txt").c_str(), later, 0), 0);
    fs::remove_all(medium_ / "docs");
    const checks::CheckReport report = check();
    ASSERT_EQ(report.findings.size(), 2u);
    EXPECT_TRUE(report.findings[0].dateChanged);
    // A removed folder gives one finding for the folder, not one for each file listed under it.
    EXPECT_EQ(findings(report)[1], "Отсутствует папка \\docs ");

    if (::geteuid() != 0) { // root reads whatever the mode says
        ::chmod((medium_ / "a.txt").c_str(), 0);
        EXPECT_EQ(check().unreadable, 1);
    }
    // A medium root that does not exist yields an Unreadable finding first.
    EXPECT_TRUE(checks::checkMedium(disk_, dir_ / "gone", {}).findings.at(0).kind == checks::FindingKind::Unreadable);
    fs::remove(disk_ / "Files.Lst");
    // Without Files.Lst the report says the listing is missing.
    EXPECT_TRUE(check().listingMissing);
}

// A file on a failing drive: it opens, and every read of it fails with EIO.
class FailingFile final : public posix::ByteView {
public:
    explicit FailingFile(std::int64_t size) : size_(size) {}
    std::int64_t size() const override { return size_; }
    // Every read reports zero bytes and EIO.
    posix::IoResult readAt(std::int64_t, void*, std::size_t) const override { return {0, EIO}; }

private:
    std::int64_t size_;
};

// An opener that fails the reads of one file and opens the rest from the file system.
posix::FileOpener failingReadsOf(const fs::path& broken)
{
    return [broken](const fs::path& file) {
        if (file == broken)
            return posix::ReadOnlyFile(std::make_shared<FailingFile>(static_cast<std::int64_t>(fs::file_size(file))));
        return posix::ReadOnlyFile(file);
    };
}

TEST_F(MediumCheck, ReadErrorIsUnreadableAndTheCheckGoesOn)
{
    const posix::FileOpener opener = failingReadsOf(medium_ / "docs" / "c.bin");
    // The opener is passed last, and the check opens files through it.
    const checks::CheckReport report = checks::checkMedium(disk_, medium_, {}, {}, nullptr, opener);
    EXPECT_EQ(findings(report),
              (std::vector<std::string>{"Не читается \\docs\\c.bin " + std::string(std::strerror(EIO))}));
    // The finding carries the errno, and its detail shows it through strerror.
    EXPECT_EQ(report.findings.front().error, EIO);
    EXPECT_FALSE(report.matches());
    EXPECT_EQ(report.hashesCompared, 1); // a.txt, read before it and compared
    EXPECT_EQ(checks::summaryLine(report), "Проверено файлов: 3, папок: 2, по хешу: 1; отсутствуют: 0, изменены: 0, "
                                           "не читаются: 1, новые: 0");

    // A file without a stored hash is read only when asked: b.txt fails only then.
    const posix::FileOpener bFails = failingReadsOf(medium_ / "docs" / "b.txt");
    EXPECT_TRUE(checks::checkMedium(disk_, medium_, {}, {}, nullptr, bFails).matches());
    EXPECT_EQ(checks::checkMedium(disk_, medium_, {true}, {}, nullptr, bFails).unreadable, 1);
}

} // namespace
