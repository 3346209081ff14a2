#include "platform/qsettings_placement_store.h"

#include <QStringList>

namespace verolith::platform {

QSettingsPlacementStore::QSettingsPlacementStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("Tarnwell Software"), QStringLiteral("Verolith")))
{}

QSettingsPlacementStore::QSettingsPlacementStore(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{}

std::optional<QString> QSettingsPlacementStore::value(const QString& name) const
{
    if (!settings_->contains(name))
        return std::nullopt;
    QVariant v = settings_->value(name);
    // An unquoted text with commas, as a hand-edited file may hold, comes back as a
    // list; joined again it parses the same.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

bool QSettingsPlacementStore::setValue(const QString& name, const QString& text)
{
    settings_->setValue(name, text);
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

} // namespace verolith::platform
