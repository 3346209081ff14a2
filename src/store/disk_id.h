#pragma once
// Disk ids and the disk folders named after them. A disc is known by its volume
// serial, a scanned folder by "FLD" + a number; the disk's files live in the data
// folder under "CD" + id.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::store {

struct TCDInfo;

// Stored ids are read back cut to this length.
constexpr size_t kMaxDiskIdLength = 8;

// Lower-case hexadecimal without leading zeros: 0x002B3C4D -> "2b3c4d".
std::string diskIdFromSerial(std::uint32_t serial);

// "FLD" + one more than the largest number among the folder disks' ids (the text
// after the first three characters; 0 when it is not a number). Should that number
// no longer fit the id length, the lowest unused number that fits is taken instead.
// Given the data folder, a number whose disk folder exists there is never taken: a
// folder left by a damaged "CD.lst" still holds someone's disk.
std::string nextFolderDiskId(const std::vector<std::unique_ptr<TCDInfo>>& disks,
                             const std::filesystem::path& dataFolder = {});

// The form shown to the user: the first four characters, "-", then up to four more
// ("1a2b3c4d" -> "1a2b-3c4d"). Meant for disc ids; folder ids are shown as they are.
std::string formatSerialDiskId(std::string_view diskId);

// The disk folder's name on the file system ("CD" + id), or nothing when the id
// cannot name a single folder (it holds "/" or a NUL byte): such a disk has no
// folder, and nothing outside the data folder may ever be deleted on its behalf.
[[nodiscard]] std::optional<std::string> diskFolderName(std::string_view diskId);
std::optional<std::filesystem::path> diskFolderPath(const std::filesystem::path& dataFolder, std::string_view diskId);

} // namespace verolith::store
