#pragma once
// Slot containers "F<n>.fld" in the folder "Files": a 101-byte header (used count, then
// one flag "1"/"0" per slot 0 to 99) and entries named by their slot's two digits. Each
// slot holds one stored list of the user catalogue, addressed by the list id
// n * 100 + slot.

#include "store/container_entry.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::store {

constexpr int kSlotsPerContainer = 100;
constexpr std::int64_t kSlotHeaderSize = 101;

// One slot container's use count, as the monitor keeps it.
struct TFldMonitor {
    std::uint8_t Used = 0;
    std::string FileName; // "F" + n + ".fld"
};

// One element per "*.fld" file of the folder, its count read from the first byte;
// ordered by container number, files without one last.
std::vector<TFldMonitor> loadFldMonitor(const std::filesystem::path& filesFolder);

// Moves the list file (in the folder of the slot containers) into a slot: the slot of
// `listId`, or for -1 the first free slot of the first container with room (a new
// container when none has). The file is deleted afterwards and the monitor updated.
// The list id, or -1 when the list could not be stored (the file is then kept).
std::int32_t storeList(std::vector<TFldMonitor>& monitor, const std::filesystem::path& listFile, std::int32_t listId);

// The data of the slot's entry in `stream`; false (and an empty stream) when none.
[[nodiscard]] bool readSlotEntry(const std::filesystem::path& container, std::string_view slotName,
                                 std::string& stream);

// Removes the slot's first entry and frees the slot; true when an entry was removed.
[[nodiscard]] bool deleteSlotEntry(const std::filesystem::path& container, std::string_view slotName);

// "07" for slot 7.
std::string slotName(int slot);
// The container number n of "F<n>.fld", or -1.
std::int32_t slotContainerNumber(std::string_view fileName);

} // namespace verolith::store
