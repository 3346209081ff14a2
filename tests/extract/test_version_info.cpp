/*
 * Tests turning a program's version resource into captioned lines in Windows-1251. Fixtures build
 * a block with versionBlock and wrap it as resource type 16 in a PE image. It is then read through
 * readImageVersionInfo on memory, readVersionInfo on a file, or versionLinesFromBlock on the block
 * alone. The parameterised cases fix which strings appear, in what order, from which translation,
 * and when no entry results. The remaining tests feed missing, truncated and patched input, and
 * all but one patch must be refused.
 */
#include "extract/pe_resources.h"
#include "extract/version_info.h"
#include "pe_fixture.h"
#include "support/temp_dir.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <QString>

namespace verolith::extract {
namespace {

using testsupport::PeResource;
using testsupport::StringTable;

// Expectations are written in UTF-8 and converted, since the produced lines are Windows-1251.
std::string cp1251(const char* utf8) { return text::toCp1251(QString::fromUtf8(utf8)); }

// Places the block as the only resource: type 16, id 1, in the given language.
std::string versionPe(const std::string& block, bool pe32Plus = false, std::uint16_t language = 0x409)
{
    return testsupport::peWithResources({{16, 1, {}, language, block}}, pe32Plus);
}

bool linesOf(const std::string& image, std::string& stream)
{
    return readImageVersionInfo(MemorySource(image), stream);
}

struct VersionCase {
    const char* name;
    std::vector<StringTable> tables;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;
    const char* expectedUtf8; // nullptr: no entry
};

class VersionLines : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionLines, GivesTheCaptionedLinesOfTheFirstTranslation)
{
    const VersionCase& c = GetParam();
    // Prefilled; a case without expected text checks only the false result.
    std::string stream = "left over";
    const bool read = linesOf(versionPe(testsupport::versionBlock(c.tables, c.translations)), stream);
    if (!c.expectedUtf8) {
        EXPECT_FALSE(read);
        return;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(stream, cp1251(c.expectedUtf8));
}

// All six captioned strings plus LegalCopyright, listed out of caption order. The first case shows
// the output reorders them and drops LegalCopyright.
const std::vector<std::pair<std::u16string, std::u16string>> kAllSix = {
    {u"Comments", u"Nothing to add"}, {u"ProductVersion", u"2.0"},           {u"ProductName", u"Disk Tool"},
    {u"FileVersion", u"2.0.1.7"},     {u"FileDescription", u"Disk utility"}, {u"CompanyName", u"Acme"},
    {u"LegalCopyright", u"(c) Acme"},
};

// Captions run company, file description, file version, product name, product version, comment,
// each line ending CR LF. Table keys and names match in any case. Only the first translation's
// table is read. With no translation table, the first string table is taken. Empty values and
// uncaptioned strings give no line, and no line at all means no entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionLines,
    ::testing::Values(
        VersionCase{"AllSixInCaptionOrder",
                    {{u"040904b0", kAllSix}},
                    {{0x409, 0x4B0}},
                    "Компания: Acme\r\nОписание файла: Disk utility\r\nВерсия файла: 2.0.1.7\r\n"
                    "Название продукта: Disk Tool\r\nВерсия продукта: 2.0\r\nКомментарий: Nothing to add\r\n"},
        VersionCase{"OnlyFileVersion",
                    {{u"040904b0", {{u"FileVersion", u"1.2.3.4"}}}},
                    {{0x409, 0x4B0}},
                    "Версия файла: 1.2.3.4\r\n"},
        VersionCase{"UpperCaseTableKeyAndNames",
                    {{u"040904B0", {{u"COMPANYNAME", u"Acme"}}}},
                    {{0x409, 0x4B0}},
                    "Компания: Acme\r\n"},
        VersionCase{"CyrillicValueInWindows1251",
                    {{u"041904e3", {{u"CompanyName", u"Фирма «Ромашка»"}}}},
                    {{0x419, 0x4E3}},
                    "Компания: Фирма «Ромашка»\r\n"},
        VersionCase{"StringsOnlyUnderSecondTranslation",
                    {{u"041904e3", {{u"FileVersion", u"1.0"}}}},
                    {{0x409, 0x4B0}, {0x419, 0x4E3}},
                    nullptr},
        VersionCase{"NoTranslationTableReadsTheFirstTable",
                    {{u"041904e3", {{u"FileVersion", u"3.1"}}}, {u"040904b0", {{u"FileVersion", u"9.9"}}}},
                    {},
                    "Версия файла: 3.1\r\n"},
        VersionCase{"EmptyValuesGiveNoLine",
                    {{u"040904b0", {{u"CompanyName", u""}, {u"Comments", u"x"}}}},
                    {{0x409, 0x4B0}},
                    "Комментарий: x\r\n"},
        VersionCase{"OnlyOtherStrings", {{u"040904b0", {{u"LegalCopyright", u"(c)"}}}}, {{0x409, 0x4B0}}, nullptr},
        VersionCase{"NoStringFileInfoTables", {}, {{0x409, 0x4B0}}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersionInfo, ReadsThirtyTwoAndSixtyFourBitProgramsFromTheirFiles)
{
    testsupport::TempDir dir;
    const std::string block = testsupport::versionBlock({{u"040904b0", {{u"FileVersion", u"5.6"}}}}, {{0x409, 0x4B0}});
    for (bool pe32Plus : {false, true}) {
        const auto file = dir / (pe32Plus ? "wide.dll" : "narrow.exe");
        testsupport::writeBytes(file, versionPe(block, pe32Plus));
        std::string stream;
        ASSERT_TRUE(readVersionInfo(file, stream)) << file;
        EXPECT_EQ(stream, cp1251("Версия файла: 5.6\r\n"));
    }
}

TEST(VersionInfo, TakesTheLanguageARussianSystemWouldLoad)
{
    const auto english = testsupport::versionBlock({{u"040904b0", {{u"FileVersion", u"en"}}}}, {{0x409, 0x4B0}});
    const auto russian = testsupport::versionBlock({{u"041904e3", {{u"FileVersion", u"ru"}}}}, {{0x419, 0x4E3}});
    // Of languages 0x407, 0x409 and 0x419, the 0x419 resource is read although it is listed last.
    const auto image = testsupport::peWithResources(
        {{16, 1, {}, 0x407, english}, {16, 1, {}, 0x409, english}, {16, 1, {}, 0x419, russian}});
    std::string stream;
    ASSERT_TRUE(linesOf(image, stream));
    EXPECT_EQ(stream, cp1251("Версия файла: ru\r\n"));
}

TEST(VersionInfo, FilesWithoutAVersionResourceGiveNoEntry)
{
    testsupport::TempDir dir;
    const auto block = testsupport::versionBlock({{u"040904b0", {{u"FileVersion", u"1"}}}}, {{0x409, 0x4B0}});
    // An NE program, a bare MZ stub, empty or text files, a type-16 resource with id 2, and a
    // program with only a type-14 resource all yield no lines, and the stream stays empty.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"ne.exe", testsupport::neProgram()},
        {"dos.exe", std::string("MZ") + std::string(100, '\0')},
        {"empty.dll", ""},
        {"text.dll", "just some text, not a program"},
        {"other_id.dll", testsupport::peWithResources({{16, 2, {}, 0x409, block}})},
        {"icons_only.exe", testsupport::peWithResources({{14, 1, {}, 0x409, "\0\0\1\0\0\0"}})},
    };
    for (const auto& [name, bytes] : files) {
        testsupport::writeBytes(dir / name, bytes);
        std::string stream;
        EXPECT_FALSE(readVersionInfo(dir / name, stream)) << name;
        EXPECT_TRUE(stream.empty()) << name;
    }
    std::string stream;
    EXPECT_FALSE(readVersionInfo(dir / "missing.exe", stream));
}

TEST(VersionInfo, EveryTruncationOfAProgramIsRefusedWithoutHarm)
{
    const auto image = versionPe(testsupport::versionBlock({{u"040904b0", kAllSix}}, {{0x409, 0x4B0}}));
    std::string stream;
    ASSERT_TRUE(linesOf(image, stream));
    // The full image reads, and every shorter prefix of it must be refused.
    for (std::size_t length = 0; length < image.size(); ++length)
        EXPECT_FALSE(linesOf(image.substr(0, length), stream)) << length;
}

// Hostile resource trees, each patched into an otherwise valid image. The root's entry
// (at 16) leads to the type directory at 24, its entry (at 40) to the name directory at
// 48, its entry (at 64) to the language's data entry at 72: data RVA, then size.
TEST(VersionInfo, HostileResourceDirectoriesAreSurvived)
{
    const auto section = testsupport::resourceSection(
        {{16, 1, {}, 0x409, testsupport::versionBlock({{u"040904b0", kAllSix}}, {{0x409, 0x4B0}})}});
    struct Patch {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        bool stillReadable;
    };
    // The loops set the subdirectory flag with offset 0, the root, or 48, the name directory. The
    // next two send offsets far past the section, and the data entry's RVA or size is made
    // impossible. Writing 0xFFFFFFFF at 12 sets both root entry counts to 0xFFFF, yet reading
    // succeeds through the first entry.
    const std::vector<Patch> patches = {
        {"TypeDirectoryLoopsToRoot", 20, 0x80000000u, false},
        {"NameDirectoryLoopsToRoot", 44, 0x80000000u, false},
        {"LanguageLevelIsADirectoryAgain", 68, 0x80000000u | 48, false},
        {"TypeDirectoryPastTheEnd", 20, 0x80000000u | 0x7FFFFFF0u, false},
        {"DataEntryPastTheEnd", 68, 0x7FFFFFF0u, false},
        {"DataOutsideEverySection", 72, 0xFFFFFFF0u, false},
        {"DataSizeHuge", 76, 0xFFFFFFFFu, false},
        {"RootCountsHugeButFirstEntryGood", 12, 0xFFFFFFFFu, true},
    };
    for (const Patch& p : patches) {
        std::string patched = section;
        // Each patch starts from a fresh copy and writes a 4-byte little-endian value.
        testsupport::setLe(patched, p.at, p.value, 4);
        std::string stream;
        EXPECT_EQ(linesOf(testsupport::peImage(patched), stream), p.stillReadable) << p.name;
    }
}

TEST(VersionInfo, HostileVersionBlocksGiveWhatTheyHoldOrNothing)
{
    const auto good = testsupport::versionBlock({{u"040904b0", {{u"FileVersion", u"7"}}}}, {{0x409, 0x4B0}});
    // A block's first two bytes are its length: 0 makes it unreadable, while 0xFFFF, longer than
    // the data, still yields its lines.
    std::string zeroLength = good;
    testsupport::setLe(zeroLength, 0, 0, 2);
    std::string overlong = good;
    testsupport::setLe(overlong, 0, 0xFFFF, 2);
    std::string stream;
    EXPECT_FALSE(versionLinesFromBlock(zeroLength, stream));
    EXPECT_TRUE(versionLinesFromBlock(overlong, stream));
    for (std::size_t length = 0; length < good.size(); ++length)
        static_cast<void>(versionLinesFromBlock(good.substr(0, length), stream)); // must not read past the block
}

} // namespace
} // namespace verolith::extract
