/*
 * Checks how settings are written to the ini text and the data configuration text, and how they
 * are read back. Defaults must produce a fixed file, line by line. Settings that read back must be
 * written identically, and each parsing rule is pinned by an input and the field it sets. Further
 * tests cover initSettings reading the ini before data.cfg, saveSettings reporting each file's
 * failure separately, and random input that must always parse and round trip. Every written line
 * ends in CR LF, and most tests finish with the shared expectRoundTrip check.
 */
#include "store/settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace verolith;
using store::Settings;
using verolith::testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// "/home/user/Документы" as the file system gives it (UTF-8) and as stored (1251).
const fs::path kDocuments = "/home/user/\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B";
// The golden default file expects this exact byte form for the default report folder, which is
// kDocuments converted for storage.
const std::string kDocumentsStored = "/home/user/\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB";

// Splits on CR LF only, so a lone CR or LF stays inside a line; text that does not end in CR LF
// fails the test, so every written line must carry one. Empty text gives no lines.
std::vector<std::string> splitCrLf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2)
        lines.push_back(text.substr(start, p - start));
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

// Every case starts from the defaults for kDocuments, so a key that is absent from fileText, or
// rejected by the parser, keeps its default; many expected values in ParseRules are exactly those
// defaults.
Settings parsed(std::string_view fileText)
{
    Settings s = store::getDefaultSetting(kDocuments);
    store::readSettingsText(s, fileText);
    return s;
}

// Written files, when no line is long enough to be cut, read back to the same
// settings (ComponentSizes is never written, so it is left out).
void expectRoundTrip(const Settings& s)
{
    std::string ini = store::settingsFileText(s);
    std::string cfg = store::dataConfigText(s);
    // Reading cuts a value at 255 characters, so settings that need a longer line cannot survive a
    // write and read; such settings end the check here without failing.
    for (const std::string& line : splitCrLf(ini + cfg)) {
        if (line.size() > 255)
            return;
    }
    // Starting from another folder's defaults means the report folder matches only if it was
    // actually read from the written text.
    Settings back = store::getDefaultSetting("/elsewhere");
    // The ini is read before the data configuration, in the same order initSettings uses.
    store::readSettingsText(back, ini);
    store::readSettingsText(back, cfg);
    Settings expected = s;
    // ComponentSizes is not in the written text, so the value back holds is copied over before the
    // comparison.
    expected[store::kComponentSizes] = back[store::kComponentSizes];
    EXPECT_EQ(back, expected) << ini << cfg;
    // Writing the read-back settings must give the same ini bytes, so a second save normalises
    // nothing.
    EXPECT_EQ(store::settingsFileText(back), ini);
}

} // namespace

TEST(Settings, DefaultsWriteTheDocumentedFile)
{
    const std::vector<std::string> golden = {
        "[Interface]",
        "ShowFilePanelGrid = 0",
        "ShowCDListGrid = 0",
        "FilePanelRowSelect = 1",
        "FileTreeGrid = 1",
        "[Scaning]",
        "SaveICOInBD = 1",
        "SaveDescription = 1",
        "SaveAllTxtDescR = 0",
        "ScanArchive = 1, SFX (*.exe),Rar  (*.rar),Zip  (*.zip),Cab (*.cab),Arj   (*.arj)",
        "ScanID3Tag = 1",
        "ScanUnknownCD = 1",
        "MaxDescrSize = 1",
        "ScanAVI = 1",
        "ScanPict = 1",
        "ScanJPEG = 1",
        "ScanHTML = 1",
        "ScanExe = 0",
        "EjectAfterScan = 1",
        "ScanThumbnails=1,128,200,200,50,3,128,70,1",
        "[ShellSettings]",
        "TwoColorMode = 1",
        "BrowseViewStyle = 3",
        "ThemesViewStyle = 3",
        "FindViewStyle = 3",
        "ShowDescription = 1",
        "ShowAddPanel = 0",
        "ShowDiskList = 1",
        "ShowTips = 1",
        "[Report]",
        "Report_type = 1",
        "Report_directory = " + kDocumentsStored,
        "Report_column_data = 1,dd.mm.yyyy H:mm",
        "Report_column_size = 1,1",
        "Report_font = Arial,14, 0",
        "Report_Main_Color = 13684944",
        "Report_BackGround = 12632256",
        "Report_Separator = ~",
        // The settings beyond the key table are written only when changed.
    };
    Settings defaults = store::getDefaultSetting(kDocuments);
    std::vector<std::string> lines = splitCrLf(store::settingsFileText(defaults));
    // The count check catches missing or extra lines first; the loop then names the number of any
    // single wrong or reordered line.
    ASSERT_EQ(lines.size(), golden.size());
    for (size_t i = 0; i < golden.size(); ++i)
        EXPECT_EQ(lines[i], golden[i]) << "line " << i + 1;
    // The data configuration holds only BaseVersion, under [General], written as major.minor.
    EXPECT_EQ(store::dataConfigText(defaults), "[General]\r\nBaseVersion = 1.0\r\n");
    expectRoundTrip(defaults);
}

TEST(Settings, SaveAndInitRoundTripNonDefaultValues)
{
    TempDir dir;
    fs::create_directories(dir / "data");
    Settings s = store::getDefaultSetting(kDocuments);
    // Each written table value becomes 7 plus its index, so no two keys share a value and a key
    // read into the wrong slot shows. ComponentSizes and the indices after it stay unchanged,
    // except the two report column flags, which are written.
    for (int i = 0; i < store::kSettingCount; ++i) {
        if (i < store::kComponentSizes || i == store::kReportColumnData || i == store::kReportColumnSize)
            s.values[static_cast<size_t>(i)] = 7 + i; // every written table value changed
    }
    // Set to a value that reads back unchanged; ParseRules shows that 40, 0 and -5 all read back
    // as 1.
    s[store::kMaxDescrSize] = 32;
    s[store::kBrowseViewStyle] = store::packViewStyle(1, true);
    // The leading comma is how the options dialog stores the list, and it must survive the save.
    s.archiveKinds = ",Rar  (*.rar),Arj   (*.arj)"; // the options dialog's form
    s.extraArchiveKinds = "ISO (*.iso)";
    // Every thumbnail number differs from every default value, and interpolation is off, so each
    // field must really be written and read.
    s.thumbnails = {256, 0, 10, 9999, 5, 32, 100, false};
    // Blanks at both ends, a catalogue field separator, a Cyrillic letter and a byte
    // that is not UTF-8: the folder must come back byte for byte.
    s.report.folder = fs::path(std::string(" /mnt/x*y \xD0\x96 \xFF "));
    s.report.dateFormat = "yyyy-mm-dd, hh:nn";
    s.report.sizeUnit = 0;
    s.report.fontName = "Times New Roman";
    s.report.fontSize = 8;
    s.report.fontColor = 255;
    // A negative colour and a zero colour check that the sign and zero both survive the written
    // form.
    s.report.mainColor = -1;
    s.report.backgroundColor = 0;
    s.report.reportType = 1;
    s.report.separator = '=';
    s.baseVersion = {1, 4};

    // Verolith.ini goes into the first folder and data.cfg into the second, as the file checks
    // below read them.
    auto saved = store::saveSettings(s, dir.path(), dir / "data");
    ASSERT_TRUE(saved.ok());
    Settings back = store::initSettings(dir.path(), dir / "data", "/elsewhere");
    // Set to 0 because it is never written, so initSettings leaves it at its default of 0 and the
    // 7-plus-index value could not come back.
    s[store::kComponentSizes] = 0; // never written
    EXPECT_EQ(back, s);
    std::string ini = testsupport::readBytes(dir / "Verolith.ini");
    // 14 is 7 plus the ScanArchive index. The writer puts ", " after the flag and the reader drops
    // one blank there, as a ParseRules case shows, so the list's own leading comma comes back.
    EXPECT_NE(ini.find("\r\nScanArchive = 14, ,Rar  (*.rar),Arj   (*.arj)\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\r\nExtraArchiveKinds = ISO (*.iso)\r\n"), std::string::npos) << ini;
    // Both end blanks are written as <20>, the '*' as <2A> and the non-UTF-8 byte as <%FF>, while
    // the two-byte UTF-8 letter is stored as a single byte.
    EXPECT_NE(ini.find("\r\nReport_directory = <20>/mnt/x<2A>y \xC6 <%FF><20>\r\n"), std::string::npos) << ini;
    EXPECT_EQ(testsupport::readBytes(dir / "data" / "data.cfg"), "[General]\r\nBaseVersion = 1.4\r\n");

    // Saving what was read gives the same bytes: nothing drifts from save to save.
    ASSERT_TRUE(store::saveSettings(back, dir.path(), dir / "data").ok());
    EXPECT_EQ(testsupport::readBytes(dir / "Verolith.ini"), ini);
}

TEST(Settings, ParseRules)
{
    using Field = std::function<std::string(const Settings&)>;
    // Each Field renders one part of the parsed settings as text, so one case table can check
    // table values, strings and structs alike.
    auto setting = [](store::SettingIndex i) -> Field {
        return [i](const Settings& s) { return std::to_string(s[i]); };
    };
    // Wraps an accessor lambda for a plain numeric member.
    auto num = [](auto member) -> Field { return [member](const Settings& s) { return std::to_string(member(s)); }; };
    Field archive = [](const Settings& s) { return std::to_string(s[store::kScanArchive]) + "|" + s.archiveKinds; };
    Field thumbs = [](const Settings& s) {
        const auto& t = s.thumbnails;
        std::string out = std::to_string(s[store::kScanThumbnails]);
        // Listed in the order the values follow the flag on the ScanThumbnails line.
        for (int v : {t.size, t.minHeight, t.minWidth, t.minFileSize, t.filterFlags, t.viewSize, t.quality})
            out += "," + std::to_string(v);
        return out + (t.interpolate ? ",on" : ",off");
    };
    Field font = [](const Settings& s) {
        return s.report.fontName + "|" + std::to_string(s.report.fontSize) + "|" + std::to_string(s.report.fontColor);
    };
    Field dates = [](const Settings& s) {
        return std::to_string(s[store::kReportColumnData]) + "|" + s.report.dateFormat;
    };
    Field sizes = [](const Settings& s) {
        return std::to_string(s[store::kReportColumnSize]) + "|" + std::to_string(s.report.sizeUnit);
    };
    Field version = [](const Settings& s) {
        return std::to_string(s.baseVersion.major) + "." + std::to_string(s.baseVersion.minor);
    };
    Field separator = [](const Settings& s) { return std::string(1, s.report.separator); };
    // native() gives the folder's bytes unconverted, so escapes and cuts are checked exactly.
    Field folder = [](const Settings& s) { return s.report.folder.native(); };

    const std::string longName(300, 'a');
    // Each case parses one input over the defaults and checks one field. Keys match exactly, a
    // value must parse whole, "$" marks hex, and a lone CR or LF also ends a line. Values that do
    // not parse, or fall outside a range, are replaced, most often by the default.
    struct Case {
        std::string input;
        Field field;
        std::string expected;
    } cases[] = {
        {"ScanAVI = 0", setting(store::kScanAvi), "0"},
        {"  ScanAVI\t=   0  ", setting(store::kScanAvi), "0"},
        {"scanavi = 0", setting(store::kScanAvi), "1"},  // keys are case-sensitive
        {"ScanAVI = 0x", setting(store::kScanAvi), "1"}, // the whole value must parse
        {"ScanAVI = $10", setting(store::kScanAvi), "16"},
        {"[Scaning]\r\nScanAVI\r\nShowTips = 0", setting(store::kShowTips), "0"},
        {"ShowTips = 0\rScanExe = 1\nShowAddPanel = 6", setting(store::kShowAddPanel), "6"},
        {"ShowTips = 0\rScanExe = 1\nShowAddPanel = 6", setting(store::kScanExe), "1"},
        {"MaxDescrSize = 40", setting(store::kMaxDescrSize), "1"},
        {"MaxDescrSize = 16", setting(store::kMaxDescrSize), "16"},
        {"MaxDescrSize = 0", setting(store::kMaxDescrSize), "1"},
        {"MaxDescrSize = -5", setting(store::kMaxDescrSize), "1"},
        {"ScanArchive = 0", archive, "1|" + std::string(store::kDefaultArchiveKinds)},
        {"ScanArchive = x, Zip  (*.zip)", archive, "1|" + std::string(store::kDefaultArchiveKinds)},
        {"ScanArchive = 0,Zip  (*.zip)", archive, "0|Zip  (*.zip)"},
        {"ScanArchive = 1,  Zip  (*.zip),Cab (*.cab)", archive, "1| Zip  (*.zip),Cab (*.cab)"},
        {"ScanArchive = 1,", archive, "1|"},
        {"ScanThumbnails=0,16,0,1,2,7,32,100,0", thumbs, "0,128,0,1,2,7,32,100,off"},
        {"ScanThumbnails=x,33,-1,-1,-1,-1,31,101,5", thumbs, "1,33,200,200,50,3,128,70,on"},
        {"ScanThumbnails=0,64", thumbs, "0,64,200,200,50,3,128,70,on"},
        {"ScanThumbnails=", thumbs, "1,128,200,200,50,3,128,70,off"},
        {"Report_type = 3", num([](const Settings& s) { return s.report.reportType; }), "2"},
        {"Report_type = -2147483648", num([](const Settings& s) { return s.report.reportType; }), "0"},
        {"Report_column_data = 0,", dates, "0|dd.mm.yyyy H:mm"},
        {"Report_column_data = x,yyyy, hh", dates, "1|yyyy, hh"},
        {"Report_column_data = 0", dates, "0|dd.mm.yyyy H:mm"},
        {"Report_column_size = 0,0", sizes, "0|0"},
        {"Report_column_size = 1,x", sizes, "1|2"},
        {"Report_column_size = 1,-5", sizes, "1|1"},
        {"Report_column_size = 0", sizes, "0|2"},
        {"Report_font = Courier,6, #255", font, "Courier|12|255"},
        {"Report_font = Courier,x,y", font, "Courier|14|0"},
        {"Report_font = Courier", font, "Courier|14|0"},
        {"Report_Main_Color = #255", num([](const Settings& s) { return s.report.mainColor; }), "255"},
        {"Report_Main_Color = #$FF00", num([](const Settings& s) { return s.report.mainColor; }), "65280"},
        {"Report_Main_Color = red", num([](const Settings& s) { return s.report.mainColor; }), "13684944"},
        {"Report_BackGround = 7", num([](const Settings& s) { return s.report.backgroundColor; }), "7"},
        {"Report_Separator = ", separator, "~"},
        {"Report_Separator = =-", separator, "="},
        {"Report_directory = /tmp/a<20>", folder, "/tmp/a "},
        // The value is cut at 255 characters before it is trimmed.
        {"Report_directory =" + longName, folder, std::string(255, 'a')},
        {"BaseVersion = 1.4", version, "1.4"},
        {"BaseVersion = x.y", version, "1.0"},
        {"BaseVersion = 2", version, "2.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Settings s = parsed(c.input);
        EXPECT_EQ(c.field(s), c.expected);
        // Whatever a rule accepted must also be written in a form that reads back the same.
        expectRoundTrip(s);
    }
}

TEST(Settings, ComponentSizesIsAcceptedButNeverWritten)
{
    Settings s = parsed("ComponentSizes = 5");
    // A known key is reported as applied even though its value is never written; an unknown key is
    // reported as not applied.
    EXPECT_TRUE(store::applySetting(s, "ComponentSizes", "5"));
    EXPECT_FALSE(store::applySetting(s, "NoSuchKey", "5"));
    // The value 5 leaves no trace: the written text equals that of the plain defaults.
    EXPECT_EQ(store::settingsFileText(s), store::settingsFileText(store::getDefaultSetting(kDocuments)));
}

TEST(Settings, InitReadsIniThenDataConfig)
{
    TempDir dir;
    // Missing folders are not an error: both files are simply absent and the defaults come back.
    Settings missing = store::initSettings(dir / "none", dir / "none", kDocuments);
    EXPECT_EQ(missing, store::getDefaultSetting(kDocuments));

    testsupport::writeBytes(dir / "Verolith.ini", "[Scaning]\r\nScanExe = 1\r\nBaseVersion = 1.2\r\n");
    testsupport::writeBytes(dir / "data.cfg", "[General]\r\nBaseVersion = 1.3\r\n");
    // BaseVersion is also accepted from the ini, but data.cfg is read afterwards, so its 1.3 wins
    // over the ini's 1.2.
    Settings s = store::initSettings(dir.path(), dir.path(), kDocuments);
    EXPECT_EQ(s[store::kScanExe], 1);
    EXPECT_EQ(s.baseVersion, (store::BaseVersion{1, 3}));
}

TEST(Settings, UnwritableSettingsFileIsReported)
{
    TempDir dir;
    // A plain file where the program folder should be: no one can write below it.
    testsupport::writeBytes(dir / "program", "x");
    // Verolith.ini cannot be created below a plain file, yet data.cfg is still written into the
    // other folder; ok() needs both files written.
    auto result = store::saveSettings(store::getDefaultSetting(kDocuments), dir / "program", dir.path());
    EXPECT_FALSE(result.settingsFileWritten);
    EXPECT_TRUE(result.dataConfigWritten);
    EXPECT_FALSE(result.ok());

    // Roles swapped: the ini is written and only data.cfg fails, which still makes the result not
    // ok.
    result = store::saveSettings(store::getDefaultSetting(kDocuments), dir.path(), dir / "program");
    EXPECT_TRUE(result.settingsFileWritten);
    EXPECT_FALSE(result.ok());
}

TEST(Settings, ArchiveKindListed)
{
    const std::string dialogForm = ",SFX (*.exe),rar  (*.RAR)";
    // Items compare without letter case, so "rar  (*.RAR)" lists "Rar  (*.rar)", but their blanks
    // must agree exactly.
    EXPECT_TRUE(store::archiveKindListed(dialogForm, "SFX (*.exe)"));
    EXPECT_TRUE(store::archiveKindListed(dialogForm, "Rar  (*.rar)"));
    EXPECT_FALSE(store::archiveKindListed(dialogForm, "Rar (*.rar)")); // blanks count
    EXPECT_FALSE(store::archiveKindListed(dialogForm, "Zip  (*.zip)"));
    // Every default item is listed in the defaults, and stays so after a save and read.
    Settings s = parsed(store::settingsFileText(store::getDefaultSetting(kDocuments)));
    for (const char* item : {"SFX (*.exe)", "Rar  (*.rar)", "Zip  (*.zip)", "Cab (*.cab)", "Arj   (*.arj)"})
        EXPECT_TRUE(store::archiveKindListed(s.archiveKinds, item)) << item;
}

TEST(Settings, ViewStylePacking)
{
    // Style 2 with thumbnails packs to 6 and unpacks to both parts again, while a plain 3 unpacks
    // as style 3 with no thumbnail flag.
    std::int32_t v = store::packViewStyle(2, true);
    EXPECT_EQ(v, 6);
    EXPECT_EQ(store::viewStyleOf(v), 2);
    EXPECT_TRUE(store::viewStyleThumbnails(v));
    EXPECT_EQ(store::viewStyleOf(3), 3);
    EXPECT_FALSE(store::viewStyleThumbnails(3));
}

// Lines made of real keys and random bytes: reading never fails, and whatever was read
// is written so that it reads back the same.
TEST(Settings, GarbageReadsAndRoundTrips)
{
    // A fixed seed makes every failing input repeat on the next run.
    std::mt19937 rng(20240611);
    auto byte = [&] { return static_cast<char>(rng() % 256); };
    // The pieces favour characters the parser treats specially, including escapes and both line
    // ends; about a third of the additions are raw bytes instead.
    const char* pieces[] = {"=", ",", "#", "$", ".", " ", "-", "1", "0", "40", "\r\n", "\n", "<20>", "<%FF>"};
    for (int round = 0; round < 3000; ++round) {
        std::string input;
        int lines = 1 + static_cast<int>(rng() % 4);
        for (int l = 0; l < lines; ++l) {
            // Each line starts with a real key, so the random text reaches the value parsers; one
            // line in eight has no " = " after the key.
            input += store::kSettingKeys[rng() % store::kSettingCount].name;
            input += rng() % 8 ? " = " : "";
            int n = static_cast<int>(rng() % 24);
            for (int k = 0; k < n; ++k) {
                if (rng() % 3)
                    input += pieces[rng() % std::size(pieces)];
                else
                    input += byte();
            }
            input += "\r\n";
        }
        SCOPED_TRACE(input);
        expectRoundTrip(parsed(input));
        // Stops at the first failing round so that one fault does not flood the output with
        // thousands of failures.
        if (HasFailure())
            return;
    }
}
