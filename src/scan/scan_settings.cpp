#include "scan/scan_settings.h"

#include "text/fields.h"

#include <string_view>

namespace verolith::scan {

std::string readerSettingsText(const store::Settings& settings)
{
    // The section of the scan settings as the settings file writes it, without the two
    // that decide nothing about reading a file.
    const std::string file = store::settingsFileText(settings);
    std::string text;
    bool inSection = false;
    text::LineReader lines(file);
    std::string_view line;
    while (lines.next(line)) {
        if (line.starts_with("["))
            inSection = line == "[Scaning]";
        else if (inSection && !line.starts_with("ScanUnknownCD") && !line.starts_with("EjectAfterScan"))
            text::appendLine(text, line);
    }
    text::appendLine(text, std::string(store::kExtraArchiveKindsKey) + " = " + settings.extraArchiveKinds);
    return text;
}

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
