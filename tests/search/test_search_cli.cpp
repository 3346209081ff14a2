// verolith-cli search, report and find-disk on a catalogue written by the test.

#include "search_fixture.h"
#include "store/disk_info.h"

#include <gtest/gtest.h>

#include "support/cli_runner.h"
#include "support/writer_lock.h"
#include <QStringList>

using namespace verolith;
using namespace verolith::testsupport;
namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;

// Each test gets a fresh temporary home whose data subfolder holds a two-disk catalogue, so the
// tests share no files and can run in any order.
class SearchCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::path data = home / "data";
        fs::create_directories(data / "CDd1");
        fs::create_directories(data / "CDd2");
        // The disk list is written as raw bytes: cp1251 text with CRLF line ends. Disk d1 is named
        // Музыка and d2 is named Backup; find-disk prints these names back.
        writeBytes(data / "CD.lst",
                   "[Audio=3]\r\nd1*" + cp1251("Музыка") + "*LABEL*1*1*1*3,*\r\nd2*Backup*B*1*1*1**\r\n");
        // Disk d1 holds a 3 000 000 000-byte file, which is larger than a signed 32-bit value can
        // hold. It also holds a file inside pack.zip, whose search path is therefore printed as
        // \pack.zip|.
        writeBytes(data / "CDd1" / "Files.Lst", Listing()
                                                    .folder(0, "E:")
                                                    .file("b.mp3", 3000000000LL, day(2004, 2, 1, 10, 15))
                                                    .archive(1, "pack.zip")
                                                    .file(cp1251("Песня.MP3"), 2048)
                                                    .bytes);
        // Disk d2 holds a 10-byte a.mp3 and a name with angle brackets. The HTML report must show
        // that name escaped as &lt;x&gt;.txt.
        writeBytes(data / "CDd2" / "Files.Lst", Listing().folder(0, "E:").file("a.mp3", 10).file("<3C>x>.txt").bytes);
        // The description is given in mixed case so that find-disk --description can show its
        // match is case-insensitive.
        ASSERT_TRUE(store::saveDiskDescription(data, "d2", "Old backup of my MP3 files"));
    }

    // Runs the built VEROLITH_CLI binary with the temporary folder as its home. It returns the
    // exit status together with the captured stdout and stderr.
    CliRun cli(const QStringList& args) { return testsupport::runCli(VEROLITH_CLI, home.path(), args); }

    TempDir home;
};

TEST_F(SearchCli, PrintsSortedResultsAndStatuses)
{
    // The rows are sorted by file name, not by disk: a.mp3 of d2 comes before b.mp3 of d1. The
    // mask ignores case, so Песня.MP3 matches *.mp3. A date with no time of day is printed without
    // a time.
    auto r = cli({"search", "--mask", "*.mp3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "d2\t\ta.mp3\t10\t01.01.2004\n"
                     "d1\t\tb.mp3\t3000000000\t01.02.2004 10:15:00\n"
                     "d1\t\\pack.zip|\tПесня.MP3\t2048\t01.01.2004\n");
    // 3 000 000 000 bytes is about 2 929 688 KB, which is above the 2 000 000 KB bound. The
    // 2048-byte and 10-byte files fall below it.
    r = cli({"search", "--group", "Audio", "--min-kb", "2000000"});
    EXPECT_EQ(r.out, "d1\t\tb.mp3\t3000000000\t01.02.2004 10:15:00\n");
    r = cli({"search", "--disk", "d2", "--mask", "*.wav"});
    // Exit status 1 means the query was valid but nothing matched.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "По Вашему запросу ничего не найдено!\n");
    // A mask made only of blanks counts as no criterion at all, which gives exit status 2 rather
    // than 1.
    r = cli({"search", "--mask", "  "});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Не заданы критерии поиска!\n");
    // 31.02.2004 is not a real date, so it is rejected as a bad argument with status 2.
    EXPECT_EQ(cli({"search", "--from", "31.02.2004"}).status, 2);
    // An unknown disk id is not an argument error. It simply yields no results, so the status is
    // 1.
    EXPECT_EQ(cli({"search", "--disk", "nope", "--mask", "a"}).status, 1);
}

TEST_F(SearchCli, WritesReportsInWalkOrder)
{
    fs::path txt = home / "out" / "r.txt";
    // --no-date and --separator "=" make the head of the text report fixed, so it can be compared
    // byte for byte.
    auto r = cli({"report", "--format", "txt", "--out", QString::fromStdString(txt.string()), "--disk", "d1",
                  "--no-date", "--separator", "="});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string text = readBytes(txt);
    // The report opens with CRLF, then a separator line of 80 '=' characters, then CRLF.
    EXPECT_EQ(text.substr(0, 2 + 82), "\r\n" + std::string(80, '=') + "\r\n");
    // Each row is 80 characters wide: the 5-character name, 63 spaces, and a 12-character size
    // column. That column holds 3 000 000 000 / 1024 = 2 929 687.5, rounded to "2 929 688" with
    // space grouping, followed by a space and two unit bytes.
    EXPECT_NE(text.find("b.mp3" + std::string(80 - 5 - 12, ' ') + "2 929 688 \xCA\xE1\r\n"), std::string::npos);

    fs::path html = home / "r.html";
    // The title and the file names are both HTML-escaped: <T> becomes &lt;T&gt;.
    r = cli({"report", "--format", "html", "--out", QString::fromStdString(html.string()), "--title", "<T>"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string page = readBytes(html);
    EXPECT_NE(page.find("<TITLE>&lt;T&gt;</TITLE>"), std::string::npos);
    EXPECT_NE(page.find("<TD width = 70%>&lt;x&gt;.txt</td>"), std::string::npos);
    // The output path lies below a regular file, so the report cannot be created and the status is
    // 1.
    EXPECT_EQ(cli({"report", "--format", "txt", "--out", QString::fromStdString((txt / "x").string())}).status, 1);
}

TEST_F(SearchCli, FindsDisksByNameOrDescription)
{
    // The UTF-8 argument is matched as a substring of the cp1251-stored name Музыка.
    auto r = cli({"find-disk", "узы"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "d1\tМузыка\n");
    r = cli({"find-disk", "--description", "mp3 FILES"});
    EXPECT_EQ(r.out, "d2\tBackup\n");
    // A failed name search and a failed description search report different messages; only the
    // description search ends with "!".
    r = cli({"find-disk", "zzz"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "По Вашему запросу ничего не найдено\n");
    EXPECT_EQ(cli({"find-disk", "--description", "zzz"}).err, "По Вашему запросу ничего не найдено!\n");
}

} // namespace

namespace {

TEST_F(SearchCli, IndexCommandMakesTheIndexTheSearchUses)
{
    // The two masks are joined by ';'. A file that matches either mask is a result.
    const QStringList search = {"search", "--mask", "*.mp3;*x*"};
    // The results found by walking the listings, before any index exists, serve as the reference
    // output.
    const CliRun walked = cli(search);
    auto r = cli({"index"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Both disks are indexed anew. The 7 records match the 4 entries of d1 (E:, b.mp3, pack.zip
    // and Песня.MP3) plus the 3 entries of d2. The byte count printed must equal the size of
    // names.idx.
    EXPECT_EQ(r.out, "Дисков в индексе: 2 (заново: 2), записей: 7, байт: "
                         + std::to_string(fs::file_size(home / "data" / "names.idx")) + "\n");
    // The indexed search and the search forced to walk with --no-index must both give the same
    // output as the walk done before indexing.
    EXPECT_EQ(cli(search).out, walked.out);
    EXPECT_EQ(cli(search + QStringList{"--no-index"}).out, walked.out);
    // Unchanged listings keep their part of the index.
    EXPECT_NE(cli({"index"}).out.find("(заново: 0)"), std::string::npos);

    // Another writer holds the catalogue: nothing is written.
    store::CatalogueLock lock = writerLock(home / "data");
    // While the test holds the writer lock, index fails with status 1 and an error message.
    r = cli({"index"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.empty());
}

} // namespace
