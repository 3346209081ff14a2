#pragma once
// The volume a scan reads from. Folder scans take the size of the folder's file system;
// disc scans get label and serial from the drives layer, which plugs in through
// VolumeReader (it re-reads the drive when the user says a disc was put back).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace verolith::scan {

struct VolumeInfo {
    std::string label;        // stored catalogue text; empty when the volume has none
    std::uint32_t serial = 0; // 0: no medium
    std::int64_t totalSize = 0;
};

using VolumeReader = std::function<std::optional<VolumeInfo>(const std::filesystem::path& root)>;

// The total size of the file system holding the path; nothing when it cannot be read.
[[nodiscard]] std::optional<std::int64_t> fileSystemSize(const std::filesystem::path& path);

} // namespace verolith::scan
