#include "scan/scan_settings.h"

namespace verolith::scan {

LiveScanSettings::LiveScanSettings(const store::Settings& settings) : settings_(settings)
{
    for (size_t i = 0; i < kSwitches.size(); ++i)
        on_[i].store(settings.isOn(kSwitches[i]));
}

void LiveScanSettings::set(store::SettingIndex setting, bool on)
{
    for (size_t i = 0; i < kSwitches.size(); ++i)
        if (kSwitches[i] == setting)
            on_[i].store(on);
}

bool LiveScanSettings::isOn(store::SettingIndex setting) const
{
    for (size_t i = 0; i < kSwitches.size(); ++i)
        if (kSwitches[i] == setting)
            return on_[i].load();
    return settings_.isOn(setting);
}

const store::Settings& LiveScanSettings::current()
{
    // A switched-on setting keeps its stored value when it was already on, so that its
    // other uses see what the user set.
    for (size_t i = 0; i < kSwitches.size(); ++i) {
        const bool on = on_[i].load(std::memory_order_relaxed);
        if (on != settings_.isOn(kSwitches[i]))
            settings_[kSwitches[i]] = on ? 1 : 0;
    }
    return settings_;
}

} // namespace verolith::scan
