#pragma once
// The program's options: "Verolith.ini" beside the program and "data.cfg" in the data
// folder. Nothing here reads a global: the caller names the folders and the user's
// documents folder, and owns the one Settings object of the run.
//
// Text fields (archive kinds, date format, font name) are stored Windows-1251 bytes, as
// everywhere in the engine; only the report folder is a file-system path.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace verolith::store {

// Indexes of the settings table, in the order of the key table.
enum SettingIndex : int {
    kShowFilePanelGrid = 0,
    kShowCDListGrid,
    kFilePanelRowSelect,
    kFileTreeGrid,
    kSaveIcoInBase,
    kSaveDescription,
    kSaveAllTxtDescr,
    kScanArchive,
    kScanId3Tag,
    kScanUnknownCD,
    kMaxDescrSize,
    kScanAvi,
    kScanPict,
    kScanJpeg,
    kScanHtml,
    kScanExe,
    kEjectAfterScan,
    kScanThumbnails,
    kTwoColorMode,
    kBrowseViewStyle,
    kThemesViewStyle,
    kFindViewStyle,
    kShowDescription,
    kShowAddPanel,
    kShowDiskList,
    kShowTips,
    kComponentSizes,
    kReportType,
    kReportDirectory,
    kReportColumnData,
    kReportColumnSize,
    kReportFont,
    kReportMainColor,
    kReportBackground,
    kReportSeparator,
    kBaseVersion,
    kSettingCount
};

struct SettingKey {
    std::string_view name;    // exact, case-sensitive
    std::string_view section; // the header it is written under; empty when never written
    std::int32_t defaultValue;
};

// The fixed key table, indexed by SettingIndex.
extern const std::array<SettingKey, kSettingCount> kSettingKeys;

// Default of the report date format: the short date, a blank and the Russian short
// time format. Fixed rather than taken from the system locale, so that files written
// on different machines agree.
inline constexpr std::string_view kDefaultDateFormat = "dd.mm.yyyy H:mm";

inline constexpr std::string_view kDefaultArchiveKinds =
    "SFX (*.exe),Rar  (*.rar),Zip  (*.zip),Cab (*.cab),Arj   (*.arj)";

// The archive kinds read beyond the five of the list above, under a key of their own
// ("ExtraArchiveKinds", with the extra settings below), which older copies of the
// program pass over.
inline constexpr std::string_view kExtraArchiveKindsKey = "ExtraArchiveKinds";
inline constexpr std::string_view kDefaultExtraArchiveKinds = "7-Zip (*.7z),Tar (*.tar),ISO (*.iso)";

struct ThumbnailParams {
    std::int32_t size = 128;       // pixels
    std::int32_t minHeight = 200;  // pixels
    std::int32_t minWidth = 200;   // pixels
    std::int32_t minFileSize = 50; // kilobytes
    std::int32_t filterFlags = 3;  // bit 0 height, bit 1 width, bit 2 file size
    std::int32_t viewSize = 128;   // pixels, when shown
    std::int32_t quality = 70;     // JPEG, 0 to 100
    bool interpolate = true;       // when shown

    bool operator==(const ThumbnailParams&) const = default;
};

// The stored report parameters; the wizard adds its per-report fields around them.
struct TReportParam {
    std::filesystem::path folder;               // folder of the last report
    std::string dateFormat{kDefaultDateFormat}; // Windows-1251
    std::int32_t sizeUnit = 1;                  // 0 bytes, 1 KB, 2 MB
    std::string fontName = "Arial";             // Windows-1251
    std::int32_t fontSize = 14;                 // points
    std::int32_t fontColor = 0;                 // colours: red in the low byte
    std::int32_t mainColor = 13684944;          // page background
    std::int32_t backgroundColor = 12632256;    // background of the file rows
    std::int32_t reportType = 0;                // stored plus 1
    char separator = '~';                       // of text reports

    bool operator==(const TReportParam&) const = default;
};

struct BaseVersion {
    std::int32_t major = 1;
    std::int32_t minor = 0;

    bool operator==(const BaseVersion&) const = default;
};

// Settings of this program beyond the key table, each under a key of its own in
// "Verolith.ini" (section "[Verolith]"). They are written only when they differ from
// their defaults, so the file of a user who never changes them stays exactly as older
// programs write and read it.
struct ExtraSettings {
    bool contentHashes = false; // "ContentHashes": store a 64-bit hash of every file read
    bool fastRescan = true;     // "FastRescan": a rescan keeps what it read of unchanged files

    bool operator==(const ExtraSettings&) const = default;
};

inline constexpr std::string_view kExtraSettingsSection = "[Verolith]";
inline constexpr std::string_view kContentHashesKey = "ContentHashes";
inline constexpr std::string_view kFastRescanKey = "FastRescan";

struct Settings {
    // A setting is on when its value is greater than 0. The entries of the keys whose
    // data live in the records below (Report_type, Report_directory, Report_font, the
    // two colours, Report_Separator, BaseVersion) stay 0 and are not used.
    std::array<std::int32_t, kSettingCount> values{};
    std::string archiveKinds;
    std::string extraArchiveKinds;
    ThumbnailParams thumbnails;
    TReportParam report;
    BaseVersion baseVersion;
    ExtraSettings extra;

    std::int32_t operator[](SettingIndex i) const { return values[static_cast<size_t>(i)]; }
    std::int32_t& operator[](SettingIndex i) { return values[static_cast<size_t>(i)]; }
    [[nodiscard]] bool isOn(SettingIndex i) const { return (*this)[i] > 0; }

    bool operator==(const Settings&) const = default;
};

// A view style setting packs a list's style (0 large icons, 1 small icons, 2 list,
// 3 table) with its thumbnail flag (4).
inline std::int32_t packViewStyle(int style, bool thumbnails) { return style + (thumbnails ? 4 : 0); }
inline int viewStyleOf(std::int32_t setting) { return setting & 3; }
[[nodiscard]] inline bool viewStyleThumbnails(std::int32_t setting) { return (setting & 4) != 0; }

// True when the archive kinds list, split at commas, holds a piece equal to the item
// text, letter case ignored and blanks counted ("Rar  (*.rar)").
[[nodiscard]] bool archiveKindListed(std::string_view archiveKinds, std::string_view itemText);

// Every default, the report folder being the given documents folder.
Settings getDefaultSetting(const std::filesystem::path& documentsFolder);

// Applies one key and value (the value as read: cut and trimmed) by the key's rule.
// False when the key is not in the table; the settings are then unchanged.
bool applySetting(Settings& settings, std::string_view key, std::string_view value);

// The extra settings' keys ("1" on, "0" off; other values are ignored). False when the
// key is not one of them.
bool applyExtraSetting(Settings& settings, std::string_view key, std::string_view value);
// Their section and lines, for those that differ from the defaults; nothing otherwise.
std::string extraSettingsText(const Settings& settings);

// Applies every "key = value" line of a settings file's bytes.
void readSettingsText(Settings& settings, std::string_view fileBytes);

inline constexpr std::string_view kSettingsFileName = "Verolith.ini";
inline constexpr std::string_view kDataConfigFileName = "data.cfg";

// The defaults, then "Verolith.ini" in the program folder, then "data.cfg" in the data
// folder; a missing file leaves what was there.
Settings initSettings(const std::filesystem::path& programFolder, const std::filesystem::path& dataFolder,
                      const std::filesystem::path& documentsFolder);

// The bytes of the two files as they are written.
std::string settingsFileText(const Settings& settings);
std::string dataConfigText(const Settings& settings);

struct SaveSettingsResult {
    bool dataConfigWritten = false;
    bool settingsFileWritten = false; // false: tell the user; do not save the window placement
    [[nodiscard]] bool ok() const { return dataConfigWritten && settingsFileWritten; }
};

// Writes "data.cfg" and "Verolith.ini", each replaced whole. The view style settings
// are taken as they are in the table: the caller updates them from its lists first.
[[nodiscard]] SaveSettingsResult saveSettings(const Settings& settings, const std::filesystem::path& programFolder,
                                              const std::filesystem::path& dataFolder);

} // namespace verolith::store
