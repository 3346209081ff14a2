#pragma once
// The placement store of the Linux build: an INI file kept by QSettings, by default
// "Tarnwell Software/Verolith.ini" under the user's config folder.

#include "platform/placement_store.h"

#include <QSettings>
#include <memory>

namespace verolith::platform {

class QSettingsPlacementStore : public PlacementStore {
public:
    // The user's own store.
    QSettingsPlacementStore();
    // An explicit INI file, so tests never touch the user's configuration.
    explicit QSettingsPlacementStore(const QString& filePath);

    [[nodiscard]] std::optional<QString> value(const QString& name) const override;
    // Written through at once, so a failure is seen by the caller that caused it.
    [[nodiscard]] bool setValue(const QString& name, const QString& text) override;

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace verolith::platform
