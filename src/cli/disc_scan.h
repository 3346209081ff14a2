#pragma once
// The disc side of "verolith-cli scan --disc": the named drive's disc as the scan's
// root and volume, the medium properties stored with it, and the tray opened after it.

#include "platform/disc_scan_source.h"
#include "scan/scan_session.h"

#include <optional>
#include <string>

namespace verolith::cli {

struct DiscScanOptions {
    std::string drive; // device or mount point; empty for a folder scan
    std::optional<std::string> producer;
    std::optional<std::string> colour;
    std::optional<std::string> capacity;
    std::optional<std::string> discType;
    std::optional<bool> eject; // the setting EjectAfterScan when not given
};

// The disc to scan, or nothing with the reason printed on standard error.
std::optional<platform::DiscInfo> discToScan(platform::Drives& drives, const std::string& drive);

// What the properties dialog would store at the end of the scan, with the options'
// values in place of its boxes: a disc scanned again keeps its properties.
store::DiskProperties discProperties(const std::filesystem::path& dataFolder, const store::DiskList& list,
                                     const platform::DiscInfo& disc, const DiscScanOptions& options);

// The same for a disc image scanned as its disc (the request of the image's scan).
store::DiskProperties imageProperties(const std::filesystem::path& dataFolder, const store::DiskList& list,
                                      const scan::ScanRequest& request, const DiscScanOptions& options);

// Opens the tray when asked to (or by the setting), after a scan that ended normally.
void ejectAfterScan(platform::Drives& drives, const platform::Drive& drive, const DiscScanOptions& options,
                    const store::Settings& settings);

} // namespace verolith::cli
