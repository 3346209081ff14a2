#include "scan/scan_settings.h"

namespace verolith::scan {

LiveScanSettings::LiveScanSettings(const store::Settings& settings)
    : settings_(settings), scanArchive_(settings.isOn(store::kScanArchive)),
      saveAllTxt_(settings.isOn(store::kSaveAllTxtDescr)), scanThumbnails_(settings.isOn(store::kScanThumbnails))
{
}

const store::Settings& LiveScanSettings::current()
{
    // A switched-on setting keeps its stored value when it was already on, so that its
    // other uses see what the user set.
    auto apply = [this](store::SettingIndex i, bool on) {
        if (on != settings_.isOn(i))
            settings_[i] = on ? 1 : 0;
    };
    apply(store::kScanArchive, scanArchive_.load(std::memory_order_relaxed));
    apply(store::kSaveAllTxtDescr, saveAllTxt_.load(std::memory_order_relaxed));
    apply(store::kScanThumbnails, scanThumbnails_.load(std::memory_order_relaxed));
    return settings_;
}

} // namespace verolith::scan
