/*
 * Builds disk ids and maps them to folder names in the data folder. A disc id is its volume serial
 * in hexadecimal. A folder-disk id is "FLD" plus a number checked against the ids in the list and,
 * when a data folder is given, against the folders already there. diskFolderName adds "CD" and
 * refuses any result that is not a single path component.
 */
#include "store/disk_id.h"

#include "store/disk_list.h"
#include "store/path_case.h"
#include "text/catalogue_name.h"
#include "text/numbers.h"

#include <algorithm>
#include <set>

namespace verolith::store {

std::string diskIdFromSerial(std::uint32_t serial)
{
    constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    // The do-while still writes one digit for serial 0, giving "0"; 0x2B3C4D puts d, 4, c, 3, b, 2
    // at the front in turn, giving "2b3c4d".
    do {
        id.insert(id.begin(), kHex[serial & 0xF]);
        serial >>= 4;
    } while (serial != 0);
    return id;
}

namespace {

constexpr std::string_view kFolderPrefix = "FLD";
// "FLD" leaves five digits within the id length.
constexpr std::int64_t kMaxFolderNumber = 99999;

std::string folderId(std::int64_t number) { return std::string(kFolderPrefix) + std::to_string(number); }

} // namespace

std::string nextFolderDiskId(const std::vector<std::unique_ptr<TCDInfo>>& disks,
                             const std::filesystem::path& dataFolder)
{
    std::set<std::string, std::less<>> used;
    std::int64_t largest = 0;
    for (const auto& disk : disks) {
        // Every disk's id counts as used, disc ids included, though only folder disks set the
        // largest number.
        used.insert(disk->DiskId);
        if (disk->Kind != kFolderKind)
            continue;
        std::string_view id = disk->DiskId;
        // The number is the text after the first three characters: "FLD17" gives 17, and a shorter
        // id or non-number counts as 0.
        auto number = text::parseInt32(id.substr(std::min<size_t>(3, id.size())));
        largest = std::max<std::int64_t>(largest, number.value_or(0));
    }
    auto free = [&](const std::string& id) {
        if (used.contains(id))
            return false;
        if (dataFolder.empty())
            return true;
        auto name = diskFolderName(id);
        return name && !findEntryIgnoringCase(dataFolder, *name);
    };
    // With a largest number of 41, FLD42 is tried first; if a folder CDFLD42 exists in any letter
    // case, FLD43 is tried next.
    for (std::int64_t n = largest + 1; n <= kMaxFolderNumber; ++n)
        if (std::string id = folderId(n); free(id))
            return id;
    // A longer id would be cut on reading and could land on another disk's folder.
    for (std::int64_t n = 1; n <= kMaxFolderNumber; ++n)
        if (std::string id = folderId(n); free(id))
            return id;
    // When all 99999 numbers are taken, the returned id is one the checks above could not confirm
    // as free.
    return folderId(largest + 1); // every number taken: nothing better exists
}

std::string formatSerialDiskId(std::string_view diskId)
{
    // Shorter ids still get the dash: "1a2" becomes "1a2-".
    std::string shown(diskId.substr(0, 4));
    shown += '-';
    if (diskId.size() > 4)
        shown += diskId.substr(4, 4);
    return shown;
}

std::optional<std::string> diskFolderName(std::string_view diskId)
{
    std::string name = "CD" + text::toFileSystemName(diskId);
    // The check runs on the converted name, so it tests the name the file system will actually
    // see.
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return std::nullopt;
    return name;
}

std::optional<std::filesystem::path> diskFolderPath(const std::filesystem::path& dataFolder, std::string_view diskId)
{
    auto name = diskFolderName(diskId);
    if (!name)
        return std::nullopt;
    return dataFolder / *name;
}

} // namespace verolith::store
