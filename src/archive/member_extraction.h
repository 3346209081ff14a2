#pragma once
// Taking members out of ZIP and RAR archives. Messages are lines of catalogue text,
// one per failed member, appended to the caller's list. Nothing is ever written
// outside the destination folder: ".", ".." and empty path components are dropped,
// links and devices are refused, and an existing link in the destination is
// replaced, never followed. Existing files are overwritten without asking; no
// password is ever given.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::archive {

using MessageList = std::vector<std::string>;

// One member, by its listed path ("\" or "/" between folders), into the destination
// without its folder path. Returns the written file.
std::optional<std::filesystem::path> ExtractZipEntry(MessageList& messages, const std::filesystem::path& archive,
                                                     const std::filesystem::path& destination,
                                                     std::string_view memberPath);

// Every member below the folder (letters compared without regard to case), the
// folders below it recreated in the destination.
void ExtractZipFolder(MessageList& messages, const std::filesystem::path& archive,
                      const std::filesystem::path& destination, std::string_view folderPath);

// Single mode: the member whose path equals the given one, into the destination
// without its folder path; returns the written file. Folder mode: every member below
// the folder, into destination / the folder's own name / the folders below it.
std::optional<std::filesystem::path> ExtractRarItems(MessageList& messages, const std::filesystem::path& archive,
                                                     const std::filesystem::path& destination, bool folderMode,
                                                     std::string_view memberPath);

} // namespace verolith::archive
