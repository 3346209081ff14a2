// The settings of this program beyond the key table (store/settings.h).

#include "store/settings.h"

#include "text/fields.h"
#include "text/numbers.h"

namespace verolith::store {

bool applyExtraSetting(Settings& settings, std::string_view key, std::string_view value)
{
    // Only the two known keys are handled here, and false tells the caller that the key belongs
    // elsewhere.
    bool* target = key == kContentHashesKey ? &settings.extra.contentHashes
                   : key == kFastRescanKey  ? &settings.extra.fastRescan
                                            : nullptr;
    if (!target)
        return false;
    // A value other than 0 or 1, or one that is not a number, leaves the setting as it was but
    // still counts as handled: "2" returns true and changes nothing.
    if (auto v = text::parseInt32(value); v && (*v == 0 || *v == 1))
        *target = *v == 1;
    return true;
}

std::string extraSettingsText(const Settings& settings)
{
    const ExtraSettings defaults;
    std::string out;
    // Only settings that differ from their defaults are written, with the section header before
    // the first of them, so all-default settings give an empty string.
    auto line = [&](std::string_view key, bool on, bool byDefault) {
        if (on == byDefault)
            return;
        if (out.empty())
            text::appendLine(out, kExtraSettingsSection);
        text::appendLine(out, std::string(key) + " = " + (on ? "1" : "0"));
    };
    line(kContentHashesKey, settings.extra.contentHashes, defaults.contentHashes);
    line(kFastRescanKey, settings.extra.fastRescan, defaults.fastRescan);
    if (settings.extraArchiveKinds != kDefaultExtraArchiveKinds) {
        if (out.empty())
            text::appendLine(out, kExtraSettingsSection);
        text::appendLine(out, std::string(kExtraArchiveKindsKey) + " = " + settings.extraArchiveKinds);
    }
    return out;
}

} // namespace verolith::store
