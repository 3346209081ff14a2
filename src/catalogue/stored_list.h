#pragma once
// The file lists of catalogue folders ("F") and copied archives ("P"), kept as text in
// the slot containers of the folder "Files": one line per record,
//   DiskId "*" Name "*" Path "*" Size "*" date-time "*" Number
// Windows-1251, CR LF.

#include "store/catalogue_records.h"
#include "store/slot_container.h"
#include "store/write_error.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::catalogue {

using store::TFileInfo;

inline constexpr char kListsFolderName[] = "Files";

std::string formatStoredList(const std::vector<TFileInfo>& files);
// Lines are cut at 255 characters; an unreadable date is now, other numbers 0.
std::vector<TFileInfo> parseStoredList(std::string_view bytes);

// The raw text of a stored list; nothing when the id names no stored list.
std::optional<std::string> readStoredListText(const std::filesystem::path& dataFolder, std::int64_t listId);
std::vector<TFileInfo> readStoredList(const std::filesystem::path& dataFolder, std::int64_t listId);

// Stores the records as a new list (a slot of its own, so the list it replaces stays
// readable until the tree that names the new one is saved). The new id, or -1 with
// the reason in `error`.
std::int64_t storeNewList(const std::filesystem::path& dataFolder, std::vector<store::TFldMonitor>& monitor,
                          const std::vector<TFileInfo>& files, store::WriteError* error = nullptr);

// Frees the list's slot; false when there was nothing to free.
bool deleteStoredList(const std::filesystem::path& dataFolder, std::vector<store::TFldMonitor>& monitor,
                      std::int64_t listId);

} // namespace verolith::catalogue
