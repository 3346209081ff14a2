#pragma once
// The settings a scan reads. Three of them can be switched from the progress dialog
// while the walk runs (archives, all text files, thumbnails); the walk takes their new
// values at its next file.

#include "store/settings.h"

#include <array>
#include <atomic>
#include <string>

namespace verolith::scan {

// The settings that decide what a scan reads of each file, as text. A rescan copies an
// earlier disk's entries only when that disk was scanned with the same text (kept in its
// folder as kReaderSettingsName), so readers switched on since read every file again.
std::string readerSettingsText(const store::Settings& settings);
inline constexpr char kReaderSettingsName[] = "readers.ini";

class LiveScanSettings {
public:
    explicit LiveScanSettings(const store::Settings& settings);

    // One of the three switches; the other settings stay as the scan started with them.
    void set(store::SettingIndex setting, bool on);
    [[nodiscard]] bool scanArchive() const { return isOn(store::kScanArchive); }
    [[nodiscard]] bool saveAllTxtDescr() const { return isOn(store::kSaveAllTxtDescr); }
    [[nodiscard]] bool scanThumbnails() const { return isOn(store::kScanThumbnails); }

    // The settings with the switches as they are now. Worker thread only.
    const store::Settings& current();

private:
    static constexpr std::array<store::SettingIndex, 3> kSwitches{store::kScanArchive, store::kSaveAllTxtDescr,
                                                                  store::kScanThumbnails};
    bool isOn(store::SettingIndex setting) const;

    store::Settings settings_;
    std::array<std::atomic<bool>, kSwitches.size()> on_;
};

} // namespace verolith::scan
