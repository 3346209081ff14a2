// Writing "Verolith.ini" and "data.cfg": Windows-1251 text, CR LF, lines in a fixed
// order that older copies of the program read as well.

#include "store/settings.h"

#include "store/file_io.h"
#include "text/catalogue_name.h"
#include "text/fields.h"

namespace verolith::store {
namespace {

std::string number(std::int64_t v) { return std::to_string(v); }

// The report folder as stored text. Values are trimmed when read, so a trailing blank
// is escaped as well as the leading one the name escape already covers.
std::string storedFolder(const std::filesystem::path& folder)
{
    std::string t = text::toCatalogueName(folder.native());
    if (!t.empty() && t.back() == ' ') {
        t.pop_back();
        t += "<20>";
    }
    return t;
}

std::string valueText(const Settings& s, SettingIndex i)
{
    const TReportParam& r = s.report;
    switch (i) {
    case kScanArchive: return number(s[i]) + ", " + s.archiveKinds;
    case kReportType: return number(std::int64_t(r.reportType) + 1);
    case kReportDirectory: return storedFolder(r.folder);
    case kReportColumnData: return number(s[i]) + "," + r.dateFormat;
    case kReportColumnSize: return number(s[i]) + "," + number(r.sizeUnit);
    case kReportFont: return r.fontName + "," + number(r.fontSize) + ", " + number(r.fontColor);
    case kReportMainColor: return number(r.mainColor);
    case kReportBackground: return number(r.backgroundColor);
    case kReportSeparator: return std::string(1, r.separator);
    default: return number(s[i]);
    }
}

std::string thumbnailsLine(const Settings& s)
{
    const ThumbnailParams& t = s.thumbnails;
    std::string line(kSettingKeys[kScanThumbnails].name);
    line += '=';
    for (std::int32_t v :
         {s[kScanThumbnails], t.size, t.minHeight, t.minWidth, t.minFileSize, t.filterFlags, t.viewSize, t.quality})
        line += number(v) + ",";
    line += t.interpolate ? "1" : "0";
    return line;
}

} // namespace

std::string settingsFileText(const Settings& s)
{
    std::string out;
    std::string_view section;
    for (int index = 0; index < kSettingCount; ++index) {
        auto i = static_cast<SettingIndex>(index);
        const SettingKey& key = kSettingKeys[index];
        if (i == kComponentSizes || i == kBaseVersion)
            continue;
        if (key.section != section) {
            section = key.section;
            text::appendLine(out, section);
        }
        if (i == kScanThumbnails)
            text::appendLine(out, thumbnailsLine(s));
        else
            text::appendLine(out, std::string(key.name) + " = " + valueText(s, i));
    }
    // Last, in a section of its own, so every line before stays as older copies write it.
    text::appendLine(out, kExtraArchiveKindsSection);
    text::appendLine(out, std::string(kExtraArchiveKindsKey) + " = " + s.extraArchiveKinds);
    return out;
}

std::string dataConfigText(const Settings& s)
{
    std::string out;
    text::appendLine(out, kSettingKeys[kBaseVersion].section);
    text::appendLine(out, std::string(kSettingKeys[kBaseVersion].name) + " = " + number(s.baseVersion.major) + "."
                              + number(s.baseVersion.minor));
    return out;
}

SaveSettingsResult saveSettings(const Settings& settings, const std::filesystem::path& programFolder,
                                const std::filesystem::path& dataFolder)
{
    SaveSettingsResult result;
    result.dataConfigWritten = writeFileAtomically(dataFolder / kDataConfigFileName, dataConfigText(settings));
    result.settingsFileWritten = writeFileAtomically(programFolder / kSettingsFileName, settingsFileText(settings));
    return result;
}

} // namespace verolith::store
