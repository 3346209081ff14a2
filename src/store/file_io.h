#pragma once
// Whole-file reads and crash-safe rewrites for the catalogue's files.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace verolith::store {

// The whole file, or nothing when it cannot be opened or read.
[[nodiscard]] std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// Writes the data to a temporary file beside the target, flushes it to the disk and
// renames it over the target, so a crash leaves either the old or the new file.
// On failure errno tells why.
[[nodiscard]] bool writeFileAtomically(const std::filesystem::path& path, std::string_view data);

// The temporary name writeFileAtomically writes first; a kill can leave it behind.
inline constexpr char kAtomicWriteSuffix[] = ".tmp~";

// Flushes a folder's entries (names made, renamed or removed) to the disk.
bool syncFolder(const std::filesystem::path& folder);
// Flushes every file of a folder, then the folder itself.
bool syncFolderFiles(const std::filesystem::path& folder);

// Deletes a file or a folder with everything in it, clearing write protection first
// so that read-only files do not stay behind. False when something remained.
bool removeTree(const std::filesystem::path& path);

} // namespace verolith::store
