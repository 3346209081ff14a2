#pragma once
// The settings a scan reads. Three of them can be switched from the progress dialog
// while the walk runs (archives, all text files, thumbnails); the walk takes their new
// values at its next file.

#include "store/settings.h"

#include <atomic>

namespace verolith::scan {

class LiveScanSettings {
public:
    explicit LiveScanSettings(const store::Settings& settings);

    void setScanArchive(bool on) { scanArchive_.store(on); }
    void setSaveAllTxtDescr(bool on) { saveAllTxt_.store(on); }
    void setScanThumbnails(bool on) { scanThumbnails_.store(on); }
    [[nodiscard]] bool scanArchive() const { return scanArchive_.load(); }
    bool saveAllTxtDescr() const { return saveAllTxt_.load(); }
    [[nodiscard]] bool scanThumbnails() const { return scanThumbnails_.load(); }

    // The settings with the switches as they are now. Worker thread only.
    const store::Settings& current();

private:
    store::Settings settings_;
    std::atomic<bool> scanArchive_, saveAllTxt_, scanThumbnails_;
};

} // namespace verolith::scan
