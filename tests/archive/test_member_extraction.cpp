// Taking members out of ZIP and RAR archives, and the unpack run over catalogued items.

#include "archive/member_extraction.h"
#include "archive/unpack_items.h"

#include "archive_fixtures.h"
#include "support/temp_dir.h"

#include "support/missing_tool.h"
#include <gtest/gtest.h>

#include <clocale>

using namespace verolith::archive;
using namespace verolith::archivetest;
using verolith::testsupport::readBytes;
using verolith::testsupport::TempDir;
using verolith::testsupport::writeBytes;
namespace fs = std::filesystem;

namespace {

// Member names pass through the C library's locale, as in the programs.
const bool kLocaleSet = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;

std::vector<std::string> filesBelow(const fs::path& root)
{
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out.push_back(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
    std::sort(out.begin(), out.end());
    return out;
}

const std::vector<ZipMember> kZipMembers = {
    {"docs/", ""},
    {"docs/readme.txt", "read me"},
    {"docs/sub/deep.txt", "deep"},
    {"docs/subway/no.txt", "no"},
    {"top.txt", "top"},
    {"\x8f\xe0\xa8\xa2\xa5\xe2.txt", "oem"},
};

} // namespace

TEST(ZipExtraction, SingleMemberIsWrittenFlatAndOverwrites)
{
    ASSERT_TRUE(kLocaleSet);
    TempDir dir;
    writeBytes(dir / "a.zip", buildZip(kZipMembers));
    fs::create_directories(dir / "out");
    writeBytes(dir / "out" / "deep.txt", "old");
    MessageList messages;
    auto written = extractZipEntry(messages, dir / "a.zip", dir / "out", "docs\\sub\\deep.txt");
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, dir / "out" / "deep.txt");
    EXPECT_EQ(readBytes(*written), "deep");
    // An OEM name is asked for as the listing shows it (Windows-1251).
    ASSERT_TRUE(extractZipEntry(messages, dir / "a.zip", dir / "out", "\xcf\xf0\xe8\xe2\xe5\xf2.txt"));
    EXPECT_EQ(readBytes(dir / "out" / "Привет.txt"), "oem");
    EXPECT_EQ(filesBelow(dir / "out"), (std::vector<std::string>{"deep.txt", "Привет.txt"}));

    extractZipEntry(messages, dir / "a.zip", dir / "out", "docs/none.txt");
    extractZipEntry(messages, dir / "missing.zip", dir / "out", "x.txt");
    EXPECT_EQ(messages, (MessageList{"docs/none.txt:no files found", "x.txt:zipfile not found"}));
}

TEST(ZipExtraction, FolderRecreatesWhatLiesBelowIt)
{
    TempDir dir;
    writeBytes(dir / "a.zip", buildZip(kZipMembers));
    MessageList messages;
    extractZipFolder(messages, dir / "a.zip", dir / "out" / "docs", "DOCS");
    EXPECT_TRUE(messages.empty());
    // docs/subway is not inside docs/sub, nor is top.txt inside docs.
    EXPECT_EQ(filesBelow(dir / "out"),
              (std::vector<std::string>{"docs/", "docs/readme.txt", "docs/sub/", "docs/sub/deep.txt", "docs/subway/",
                                        "docs/subway/no.txt"}));
    extractZipFolder(messages, dir / "a.zip", dir / "two", "docs/sub");
    EXPECT_EQ(filesBelow(dir / "two"), (std::vector<std::string>{"deep.txt"}));
}

TEST(RarExtraction, SingleAndFolderModeInBothFormats)
{
    TempDir dir;
    writeBytes(dir / "old.rar", buildRar4({{"docs", "", kDosTime, 2, 0x10, 0xE0},
                                           {"docs\\sub\\a.txt", "alpha"},
                                           {"docs\\b.txt", "beta"},
                                           {"c.txt", "gamma"}}));
    writeBytes(
        dir / "new.rar",
        buildRar5(
            {{"docs", "", 1074157200, true}, {"docs/sub/a.txt", "alpha"}, {"docs/b.txt", "beta"}, {"c.txt", "gamma"}}));
    for (const char* name : {"old.rar", "new.rar"}) {
        const fs::path out = dir / (std::string(name) + ".out");
        MessageList messages;
        auto single = extractRarItems(messages, dir / name, out / "single", false, "docs\\sub\\a.txt");
        ASSERT_TRUE(single) << name;
        EXPECT_EQ(readBytes(*single), "alpha");
        extractRarItems(messages, dir / name, out / "folder", true, "\\docs\\");
        EXPECT_TRUE(messages.empty()) << name;
        EXPECT_EQ(filesBelow(out / "folder"),
                  (std::vector<std::string>{"docs/", "docs/b.txt", "docs/sub/", "docs/sub/a.txt"}))
            << name;
        // Not found: nothing happens, as when the library is missing.
        EXPECT_FALSE(extractRarItems(messages, dir / name, out, false, "none.txt"));
        EXPECT_TRUE(messages.empty());
    }
}

TEST(Extraction, NothingLandsOutsideTheDestination)
{
    TempDir dir;
    ZipMember link{"link", "/etc/passwd"};
    link.madeBy = 3 << 8 | 20;
    link.externalAttributes = 0120777u << 16;
    writeBytes(dir / "evil.zip", buildZip({{"../../escape.txt", "1"},
                                           {"/abs/rooted.txt", "2"},
                                           {"a/../../up.txt", "3"},
                                           link,
                                           {"planted/into.txt", "4"},
                                           {"over.txt", "5"}}));
    writeBytes(dir / "evil.rar", buildRar5({{"../escape.txt", "r"}}));
    const fs::path out = dir / "deep" / "out";
    fs::create_directories(out);
    fs::create_directories(dir / "outside");
    fs::create_directory_symlink(dir / "outside", out / "planted");
    writeBytes(dir / "outside" / "target.txt", "keep");
    fs::create_symlink(dir / "outside" / "target.txt", out / "over.txt");

    MessageList messages;
    extractZipFolder(messages, dir / "evil.zip", out, "");
    auto flat = extractZipEntry(messages, dir / "evil.zip", out, "..\\..\\escape.txt");
    extractRarItems(messages, dir / "evil.rar", out / "rar", false, "..\\escape.txt");

    EXPECT_EQ(filesBelow(dir / "outside"), (std::vector<std::string>{"target.txt"}));
    EXPECT_EQ(readBytes(dir / "outside" / "target.txt"), "keep");
    EXPECT_FALSE(fs::exists(dir / "escape.txt"));
    EXPECT_FALSE(fs::exists(dir / "deep" / "escape.txt"));
    EXPECT_FALSE(fs::exists(dir / "deep" / "up.txt"));
    ASSERT_TRUE(flat);
    EXPECT_EQ(*flat, out / "escape.txt");
    EXPECT_EQ(readBytes(out / "abs" / "rooted.txt"), "2");
    EXPECT_EQ(readBytes(out / "a" / "up.txt"), "3"); // ".." components are dropped
    EXPECT_EQ(readBytes(out / "rar" / "escape.txt"), "r");
    // The planted link to a file was replaced by the member, not written through.
    EXPECT_FALSE(fs::is_symlink(out / "over.txt"));
    EXPECT_EQ(readBytes(out / "over.txt"), "5");
    EXPECT_FALSE(fs::exists(out / "link"));
    EXPECT_NE(std::find(messages.begin(), messages.end(), "link:error in zipfile"), messages.end());
    EXPECT_NE(std::find(messages.begin(), messages.end(), "planted\\into.txt:disk full"), messages.end());
}

TEST(Extraction, EncryptedMembersAreReported)
{
    TempDir dir;
    RarMember locked{"secret.txt", "xxxx"};
    locked.flags = 0x04;
    writeBytes(dir / "locked.rar", buildRar4({locked}));
    MessageList messages;
    EXPECT_FALSE(extractRarItems(messages, dir / "locked.rar", dir / "out", false, "secret.txt"));
    EXPECT_EQ(messages, (MessageList{"secret.txt: Password protected"}));

    const std::string zip = findTool("zip");
    if (zip.empty())
        MISSING_TOOL("zip");
    fs::create_directories(dir / "in");
    writeBytes(dir / "in" / "s.txt", "secret");
    ASSERT_TRUE(runTool(zip, {"-q", "-P", "pw", (dir / "locked.zip").string(), "s.txt"}, dir / "in"));
    messages.clear();
    EXPECT_FALSE(extractZipEntry(messages, dir / "locked.zip", dir / "out", "s.txt"));
    EXPECT_EQ(messages, (MessageList{"s.txt:Password protected"}));
    EXPECT_FALSE(fs::exists(dir / "out" / "s.txt"));
}

TEST(UnpackArchiveItems, RunsOverItemsOfEachKind)
{
    TempDir dir;
    writeBytes(dir / "setup.exe", std::string(5000, 'M') + buildZip(kZipMembers));
    writeBytes(dir / "pack.rar", buildRar4({{"docs\\b.txt", "beta"}, {"docs\\sub\\a.txt", "alpha"}}));
    writeBytes(dir / "x.cab", "MSCF");
    std::vector<UnpackItem> items = {
        {dir / "setup.exe", "docs", "readme.txt", false, 7},
        {dir / "setup.exe", "docs", "sub", true, 4},
        {dir / "pack.rar", "", "docs", true, 9},
        {dir / "x.cab", "", "a.bin", false, 10},
    };
    std::vector<std::int64_t> done;
    UnpackResult result = unpackArchiveItems(items, dir / "out", [&](const UnpackStep& step) {
        EXPECT_EQ(step.total, 30);
        done.push_back(step.finished ? step.done : -step.done);
    });
    EXPECT_EQ(done, (std::vector<std::int64_t>{0, 7, -7, 11, -11, 20, -20, 30}));
    EXPECT_EQ(result.messages, (MessageList{"a.bin: Unknown archive format"}));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(filesBelow(dir / "out"), (std::vector<std::string>{"docs/", "docs/b.txt", "docs/sub/", "docs/sub/a.txt",
                                                                 "readme.txt", "sub/", "sub/deep.txt"}));
}

TEST(UnpackArchiveItems, StoredPathsSplitAtTheArchiveMarker)
{
    auto split = splitArchiveItemPath("\\docs\\pack.zip|\\inner\\more");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->archivePath, "\\docs\\pack.zip");
    EXPECT_EQ(split->insidePath, "inner\\more");
    EXPECT_EQ(splitArchiveItemPath("\\pack.zip|")->insidePath, "");
    EXPECT_FALSE(splitArchiveItemPath("\\docs\\plain"));
}

TEST(MemberHeads, OnePassWritesOnlyTheHeadOfEachAskedMember)
{
    TempDir dir;
    ZipMember bomb{"bomb.txt", std::string(64 << 20, '\0')};
    bomb.deflate = true; // 64 MiB in about 64 KB
    ZipMember deflated{"docs/b.txt", std::string(3000, 'b')};
    deflated.deflate = true;
    writeBytes(dir / "a.zip", buildZip({{"a.txt", "alpha"}, bomb, deflated, {"other.txt", "o"}}));
    writeBytes(dir / "a.rar", buildRar4({{"a.txt", "alpha"}, {"docs\\b.txt", std::string(3000, 'b')}}));
    const std::vector<std::string> asked = {"docs/b.txt", "bomb.txt", "a.txt", "missing.txt", "a.txt"};
    for (ArchiveFamily family : {ArchiveFamily::Zip, ArchiveFamily::Rar}) {
        const fs::path archive = dir / (family == ArchiveFamily::Zip ? "a.zip" : "a.rar");
        const fs::path out = dir / "out";
        std::vector<std::string> seen;
        extractMemberHeads(family, archive, asked, out, 1024, [&](size_t index, const fs::path& file) {
            EXPECT_EQ(file.parent_path(), out);
            const std::string data = readBytes(file);
            seen.push_back(std::to_string(index) + ":" + file.filename().string() + ":" + std::to_string(data.size()));
            return true;
        });
        // Archive order; both lines asking for a.txt get it; nothing is left behind.
        std::vector<std::string> expected = {"2:a.txt:5", "4:a.txt:5", "1:bomb.txt:1024", "0:b.txt:1024"};
        if (family == ArchiveFamily::Rar)
            expected = {"2:a.txt:5", "4:a.txt:5", "0:b.txt:1024"};
        EXPECT_EQ(seen, expected) << archive;
        EXPECT_TRUE(filesBelow(out).empty());
    }

    // The reader can stop the pass.
    int calls = 0;
    extractMemberHeads(ArchiveFamily::Zip, dir / "a.zip", asked, dir / "out", 1024, [&](size_t, const fs::path&) {
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1);
}

TEST(ZipExtraction, DeflatedMembersAreCheckedAgainstWhatTheyDeclare)
{
    TempDir dir;
    ZipMember honest{"honest.txt", std::string(100000, 'h')};
    honest.deflate = true;
    ZipMember liar{"liar.txt", std::string(100000, 'l')};
    liar.deflate = true;
    liar.claimedSize = 10; // a bomb that hides its size is cut off, not written out
    writeBytes(dir / "d.zip", buildZip({honest, liar}));
    MessageList messages;
    auto written = extractZipEntry(messages, dir / "d.zip", dir / "out", "honest.txt");
    ASSERT_TRUE(written);
    EXPECT_EQ(readBytes(*written), std::string(100000, 'h'));
    EXPECT_FALSE(extractZipEntry(messages, dir / "d.zip", dir / "out", "liar.txt"));
    EXPECT_EQ(messages, (MessageList{"liar.txt:error in zipfile"}));
    EXPECT_EQ(filesBelow(dir / "out"), (std::vector<std::string>{"honest.txt"}));
}

TEST(ZipExtraction, ToolMadeCyrillicNamesAreFoundAsListed)
{
    const std::string zip = findTool("zip");
    if (zip.empty())
        MISSING_TOOL("zip");
    TempDir dir;
    fs::create_directories(dir / "in" / "Фото");
    writeBytes(dir / "in" / "Фото" / "Дача.txt", std::string(20000, 'd'));
    ASSERT_TRUE(runTool(zip, {"-r", "-q", (dir / "c.zip").string(), "Фото"}, dir / "in"));
    MessageList messages;
    // The listing shows "Фото\Дача.txt" in Windows-1251; the deflated member comes out whole.
    auto written = extractZipEntry(messages, dir / "c.zip", dir / "out", "\xd4\xee\xf2\xee\\\xc4\xe0\xf7\xe0.txt");
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, dir / "out" / "Дача.txt");
    EXPECT_EQ(readBytes(*written), std::string(20000, 'd'));
}
