#pragma once
// The mounts of this process as /proc/self/mountinfo lists them: where the medium of a
// device is mounted, found by the device number so that links to the device agree.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::platform {

struct MountEntry {
    unsigned major = 0;
    unsigned minor = 0;
    std::filesystem::path mountPoint;
    std::string fileSystem;
    std::string source;
};

// Lines that cannot be read are skipped; names come back with their octal escapes
// ("\040" for a blank) undone.
std::vector<MountEntry> parseMountInfo(std::string_view text);
std::vector<MountEntry> readMountTable();

} // namespace verolith::platform
