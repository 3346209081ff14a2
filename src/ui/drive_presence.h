#pragma once
// What one reading of the drives means for the window: the discs present (the status
// bar text) and the discs just inserted that the catalogue does not hold yet. Each
// drive's last seen serial is updated as soon as a new disc is noticed, so each
// inserted disc is offered once.

#include "ui/drive_watcher.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace verolith::ui {

// How a drive is named for the user: its mount point and device.
QString driveCaption(const platform::Drive& drive, const std::optional<platform::DiscInfo>& disc);

struct DrivePresence {
    QString present;  // name + ": " + label + " " per disc; empty with no disc
    QString newDiscs; // "\r\n" + name + ":" + label + " сер.№" + id per new disc
};

DrivePresence notePresence(const DriveStates& states, std::vector<std::uint32_t>& lastSeen,
                           const std::function<bool(const std::string& diskId)>& catalogued);

} // namespace verolith::ui
