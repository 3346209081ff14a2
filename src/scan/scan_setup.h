#pragma once
// One way to put a scan together, for the desktop program and the command line alike:
// the request for a folder or a disc, and the services every real scan runs with. The
// driver adds what is its own (the selected group, a disc's properties, how the user
// is asked).

#include "scan/scan_session.h"

#include <filesystem>

namespace verolith::scan {

// Where the catalogue and the log are.
struct ScanFolders {
    std::filesystem::path programFolder;
    std::filesystem::path dataFolder;
};

// A folder scan: the volume is the folder's file system.
ScanRequest folderScanRequest(const std::filesystem::path& root, const ScanFolders& folders, store::Settings settings);
// A scan of the disc mounted at `root`, with the volume as read from the medium.
ScanRequest discScanRequest(const std::filesystem::path& root, const VolumeInfo& volume, const ScanFolders& folders,
                            store::Settings settings);

// The file readers and the archive listing; camera numbers use the user's decimal point.
ScanServices standardScanServices(ScanQuestions& questions);

} // namespace verolith::scan
