/*
 * Names drives for the user and turns one reading of the drives into two texts: the status text of
 * the discs present, and the text of new discs the catalogue does not hold. Each drive's last
 * serial is kept in lastSeen between calls.
 */
#include "ui/drive_presence.h"

#include "store/disk_id.h"
#include "text/catalogue_name.h"

#include <QFile>

namespace verolith::ui {

QString driveCaption(const platform::Drive& drive, const std::optional<platform::DiscInfo>& disc)
{
    return QFile::decodeName(
        QByteArray::fromStdString(platform::driveDisplayName(drive, disc ? disc->mountPoint : std::nullopt)));
}

DrivePresence notePresence(const DriveStates& states, std::vector<std::uint32_t>& lastSeen,
                           const std::function<bool(const std::string& diskId)>& catalogued)
{
    DrivePresence presence;
    // Drives added since the last call start at 0, the serial used here for no disc.
    lastSeen.resize(states.size(), 0);
    for (size_t i = 0; i < states.size(); ++i) {
        const DriveState& state = states[i];
        const std::uint32_t serial = state.disc ? state.disc->volume.serial : 0;
        const QString name = driveCaption(state.drive, state.disc);
        const QString label = state.disc ? text::displayText(state.disc->volume.label) : QString();
        if (serial != 0)
            presence.present += name + QStringLiteral(": ") + label + QLatin1Char(' ');
        // Removing a disc sets the stored serial to 0, so putting the same disc back in is noticed
        // again.
        if (serial == lastSeen[i])
            continue;
        lastSeen[i] = serial;
        const std::string id = store::diskIdFromSerial(serial);
        if (serial != 0 && !catalogued(id))
            presence.newDiscs += QStringLiteral("\r\n") + name + QLatin1Char(':') + label + QStringLiteral(" сер.№")
                                 + QString::fromStdString(store::formatSerialDiskId(id));
    }
    return presence;
}

} // namespace verolith::ui
