/*
 * Builds the program's Settings from defaults and the two settings files. getDefaultSetting fills
 * every table value and record with its default, and initSettings then feeds the bytes of
 * "Verolith.ini" and then "data.cfg" to readSettingsText. readSettingsText splits each line into a
 * trimmed key and value for applySetting, which handles ExtraArchiveKinds itself, looks other keys
 * up in kSettingKeys, and passes keys not in the table to applyExtraSetting. Table keys whose data
 * live in records are parsed into those records; the rest are stored as plain integers.
 */
#include "store/settings.h"

#include "store/file_io.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "text/fields.h"
#include "text/numbers.h"

#include <limits>
#include <optional>

namespace verolith::store {
namespace {

using text::parseInt32;

// Section headers that kSettingKeys gives its keys; reading ignores sections and matches keys by
// name alone.
constexpr std::string_view kInterface = "[Interface]";
constexpr std::string_view kScaning = "[Scaning]";
constexpr std::string_view kShell = "[ShellSettings]";
constexpr std::string_view kReport = "[Report]";

// The text before the first comma, and after it (nothing when there is no comma).
struct CommaSplit {
    std::string_view before;
    std::optional<std::string_view> after;
};

// Keeps "5," (after present but empty) apart from "5" (no after). For example, "1, Rar" gives "1"
// and " Rar".
CommaSplit splitAtFirstComma(std::string_view value)
{
    size_t comma = value.find(',');
    if (comma == std::string_view::npos)
        return {value, std::nullopt};
    return {value.substr(0, comma), value.substr(comma + 1)};
}

// A colour value may carry a "#" before its number.
std::optional<std::int32_t> parseColour(std::string_view text)
{
    // Skips leading blanks and one "#", so the " 255" that the writer puts after ", " still
    // parses.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && text[i] == '#')
        ++i;
    return parseInt32(text.substr(i));
}

// A line such as "1,128,200,200,50,3,128,70,1" is read as the on flag, seven limits and the
// interpolate flag. A missing or unparsable piece becomes -1, so it fails its range check and the
// field keeps its value.
void applyScanThumbnails(Settings& s, std::string_view value)
{
    auto pieces = text::splitFields(value, ',');
    auto piece = [&](size_t i) -> std::int32_t { return i < pieces.size() ? parseInt32(pieces[i]).value_or(-1) : -1; };
    ThumbnailParams& t = s.thumbnails;
    // An unparsable first piece turns scanning of thumbnails on.
    s[kScanThumbnails] = parseInt32(pieces[0]).value_or(1);
    if (std::int32_t v = piece(1); v > 32)
        t.size = v;
    if (std::int32_t v = piece(2); v >= 0)
        t.minHeight = v;
    if (std::int32_t v = piece(3); v >= 0)
        t.minWidth = v;
    if (std::int32_t v = piece(4); v >= 0)
        t.minFileSize = v;
    if (std::int32_t v = piece(5); v >= 0)
        t.filterFlags = v;
    if (std::int32_t v = piece(6); v > 31)
        t.viewSize = v;
    if (std::int32_t v = piece(7); v >= 0 && v <= 100)
        t.quality = v;
    // Interpolation always comes from the last piece, however many pieces the line has.
    t.interpolate = parseInt32(pieces.back()).value_or(-1) > 0;
}

// The first piece is taken whole as the font name. A size below 8 becomes 12, so "Arial,4" gives
// size 12.
void applyReportFont(TReportParam& r, std::string_view value)
{
    auto pieces = text::splitFields(value, ',');
    r.fontName = std::string(pieces[0]);
    if (pieces.size() > 1) {
        if (auto size = parseInt32(pieces[1]))
            r.fontSize = *size < 8 ? 12 : *size;
    }
    if (pieces.size() > 2) {
        if (auto colour = parseColour(pieces[2]))
            r.fontColor = *colour;
    }
}

// Takes the text after the first "#" if there is one. An unparsable value leaves the colour as it
// was.
void applyColour(std::int32_t& colour, std::string_view value)
{
    size_t hash = value.find('#');
    if (auto v = parseInt32(hash == std::string_view::npos ? value : value.substr(hash + 1)))
        colour = *v;
}

// A linear search with exact, case-sensitive comparison; the position found is the key's
// SettingIndex.
int findKey(std::string_view key)
{
    for (size_t i = 0; i < kSettingKeys.size(); ++i) {
        if (kSettingKeys[i].name == key)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

// Must list the keys in SettingIndex order, because findKey's position is cast to that enum.
const std::array<SettingKey, kSettingCount> kSettingKeys = {{
    {"ShowFilePanelGrid", kInterface, 0},
    {"ShowCDListGrid", kInterface, 0},
    {"FilePanelRowSelect", kInterface, 1},
    {"FileTreeGrid", kInterface, 1},
    {"SaveICOInBD", kScaning, 1},
    {"SaveDescription", kScaning, 1},
    {"SaveAllTxtDescR", kScaning, 0},
    {"ScanArchive", kScaning, 1},
    {"ScanID3Tag", kScaning, 1},
    {"ScanUnknownCD", kScaning, 1},
    {"MaxDescrSize", kScaning, 1},
    {"ScanAVI", kScaning, 1},
    {"ScanPict", kScaning, 1},
    {"ScanJPEG", kScaning, 1},
    {"ScanHTML", kScaning, 1},
    {"ScanExe", kScaning, 0},
    {"EjectAfterScan", kScaning, 1},
    {"ScanThumbnails", kScaning, 1},
    {"TwoColorMode", kShell, 1},
    {"BrowseViewStyle", kShell, 3},
    {"ThemesViewStyle", kShell, 3},
    {"FindViewStyle", kShell, 3},
    {"ShowDescription", kShell, 1},
    {"ShowAddPanel", kShell, 0},
    {"ShowDiskList", kShell, 1},
    {"ShowTips", kShell, 1},
    {"ComponentSizes", {}, 0},
    {"Report_type", kReport, 0},
    {"Report_directory", kReport, 0},
    {"Report_column_data", kReport, 1},
    {"Report_column_size", kReport, 1},
    {"Report_font", kReport, 0},
    {"Report_Main_Color", kReport, 0},
    {"Report_BackGround", kReport, 0},
    {"Report_Separator", kReport, 0},
    {"BaseVersion", "[General]", 0},
}};

bool archiveKindListed(std::string_view archiveKinds, std::string_view itemText)
{
    for (std::string_view piece : text::splitFields(archiveKinds, ',')) {
        if (text::equalsIgnoreCase(piece, itemText))
            return true;
    }
    return false;
}

// Fields of the records not set here keep the initialisers of their struct.
Settings getDefaultSetting(const std::filesystem::path& documentsFolder)
{
    Settings s;
    for (size_t i = 0; i < kSettingKeys.size(); ++i)
        s.values[i] = kSettingKeys[i].defaultValue;
    s.archiveKinds = std::string(kDefaultArchiveKinds);
    s.extraArchiveKinds = std::string(kDefaultExtraArchiveKinds);
    s.report.folder = documentsFolder;
    return s;
}

bool applySetting(Settings& s, std::string_view key, std::string_view value)
{
    // Checked before the table lookup because this key has no entry in kSettingKeys.
    if (key == kExtraArchiveKindsKey) {
        s.extraArchiveKinds = std::string(text::cutToMaxLine(value));
        return true;
    }
    int index = findKey(key);
    // Keys in neither place return whatever applyExtraSetting reports.
    if (index < 0)
        return applyExtraSetting(s, key, value);
    auto i = static_cast<SettingIndex>(index);
    TReportParam& r = s.report;
    switch (i) {
    case kMaxDescrSize:
        // Read sizes are this many kilobytes: a value below 1 would be a negative or
        // empty read limit, so only the dialog's range 1 to 32 is taken.
        if (auto v = parseInt32(value); v && *v >= 1 && *v <= 32)
            s[i] = *v;
        break;
    case kScanArchive: {
        auto [before, after] = splitAtFirstComma(value);
        auto v = parseInt32(before);
        if (!after || !v)
            break;
        s[i] = *v;
        // The writer puts ", " before the list: take its blank off again, so the first
        // item still matches and the line does not grow by a blank at every save.
        std::string_view list = *after;
        if (!list.empty() && list.front() == ' ')
            list.remove_prefix(1);
        s.archiveKinds = std::string(text::cutToMaxLine(list));
        break;
    }
    case kScanThumbnails: applyScanThumbnails(s, value); break;
    case kReportType:
        // The stored value is one more than the field, so "1" gives 0. The minimum is refused
        // because subtracting 1 from it would overflow.
        if (auto v = parseInt32(value); v && *v != std::numeric_limits<std::int32_t>::min())
            r.reportType = *v - 1;
        break;
    case kReportDirectory: r.folder = std::filesystem::path(text::toFileSystemName(value)); break;
    case kReportColumnData: {
        auto [before, after] = splitAtFirstComma(value);
        // "1,dd.mm.yy" sets the flag to 1 and the format to "dd.mm.yy". A missing or empty format
        // falls back to the default, even when the flag is unparsable.
        r.dateFormat = after && !after->empty() ? std::string(*after) : std::string(kDefaultDateFormat);
        if (auto v = parseInt32(before))
            s[i] = *v;
        break;
    }
    case kReportColumnSize: {
        auto [before, after] = splitAtFirstComma(value);
        auto unit = parseInt32(after.value_or(std::string_view()));
        // A missing or unparsable unit gives 2 and a negative one gives 1, so "1" alone selects MB
        // and "1,-3" selects KB.
        r.sizeUnit = !unit ? 2 : *unit < 0 ? 1 : *unit;
        if (auto v = parseInt32(before))
            s[i] = *v;
        break;
    }
    case kReportFont: applyReportFont(r, value); break;
    case kReportMainColor: applyColour(r.mainColor, value); break;
    case kReportBackground: applyColour(r.backgroundColor, value); break;
    // Only the first character counts. Since values arrive trimmed, a blank separator reads as
    // empty and becomes '~'.
    case kReportSeparator: r.separator = value.empty() ? '~' : value.front(); break;
    case kBaseVersion: {
        // "2.5" gives 2 and 5, and "3" gives 3 and 0. An unparsable major becomes 1.
        size_t dot = value.find('.');
        std::string_view major = value.substr(0, dot);
        std::string_view minor = dot == std::string_view::npos ? std::string_view() : value.substr(dot + 1);
        s.baseVersion.major = parseInt32(major).value_or(1);
        s.baseVersion.minor = parseInt32(minor).value_or(0);
        break;
    }
    default: // the plain keys, ComponentSizes included: kept, never used or written
        if (auto v = parseInt32(value))
            s[i] = *v;
        break;
    }
    // Also true for a known key whose value was refused; the setting is then left unchanged.
    return true;
}

// Lines without "=", section headers among them, are skipped. Only the first "=" splits a line, so
// a value may contain more of them.
void readSettingsText(Settings& settings, std::string_view fileBytes)
{
    text::LineReader lines(fileBytes);
    std::string_view line;
    while (lines.next(line)) {
        size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string_view key = text::trimBlanks(line.substr(0, eq));
        std::string_view value = text::trimBlanks(text::cutToMaxLine(line.substr(eq + 1)));
        applySetting(settings, key, value);
    }
}

Settings initSettings(const std::filesystem::path& programFolder, const std::filesystem::path& dataFolder,
                      const std::filesystem::path& documentsFolder)
{
    // The order sets precedence: a key in "data.cfg" overrides the same key in "Verolith.ini",
    // which overrides the default.
    Settings s = getDefaultSetting(documentsFolder);
    if (auto bytes = readWholeFile(programFolder / kSettingsFileName))
        readSettingsText(s, *bytes);
    if (auto bytes = readWholeFile(dataFolder / kDataConfigFileName))
        readSettingsText(s, *bytes);
    return s;
}

} // namespace verolith::store
