#pragma once
// A drive's disc as a scan takes it, for the window and the command line alike: the
// volume the scan records, the re-reading of the drive after "insert disk", and the
// medium properties stored with the disc when its scan ends.

#include "platform/disc_query.h"
#include "scan/volume_info.h"
#include "store/disk_info.h"
#include "store/disk_list.h"

namespace verolith::platform {

scan::VolumeInfo scanVolume(const DiscInfo& disc);

// The medium error questions' "insert disk" check: the drive read again. `drives`
// must outlive the scan.
scan::VolumeReader driveVolumeReader(Drives& drives, const Drive& drive);

// What the properties dialog would store at the end of the scan if accepted as it
// opens: a disc scanned again keeps its properties, a new one is a CD-ROM.
store::DiskProperties scannedDiscProperties(const std::filesystem::path& dataFolder, const store::DiskList& list,
                                            const DiscInfo& disc);

} // namespace verolith::platform
