#pragma once
// Taking members out of ZIP and RAR archives. Messages are lines of catalogue text,
// one per failed member, appended to the caller's list. Nothing is ever written
// outside the destination folder: ".", ".." and empty path components are dropped,
// links and devices are refused, and an existing link in the destination is
// replaced, never followed. Existing files are overwritten without asking; no
// password is ever given.

#include "archive/archive_entries.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::archive {

using MessageList = std::vector<std::string>;

// One member, by its listed path ("\" or "/" between folders), into the destination
// without its folder path. Returns the written file.
std::optional<std::filesystem::path> extractZipEntry(MessageList& messages, const std::filesystem::path& archive,
                                                     const std::filesystem::path& destination,
                                                     std::string_view memberPath);

// Every member below the folder (letters compared without regard to case), the
// folders below it recreated in the destination.
void extractZipFolder(MessageList& messages, const std::filesystem::path& archive,
                      const std::filesystem::path& destination, std::string_view folderPath);

// Single mode: the member whose path equals the given one, into the destination
// without its folder path; returns the written file. Folder mode: every member below
// the folder, into destination / the folder's own name / the folders below it.
std::optional<std::filesystem::path> extractRarItems(MessageList& messages, const std::filesystem::path& archive,
                                                     const std::filesystem::path& destination, bool folderMode,
                                                     std::string_view memberPath);

// The same for the extra kinds (7-Zip, tar, ISO 9660), through libarchive.
std::optional<std::filesystem::path> extractExtraItems(MessageList& messages, const std::filesystem::path& archive,
                                                       const std::filesystem::path& destination, bool folderMode,
                                                       std::string_view memberPath);

// Reads one extracted member; the index is that of its path in the list asked for.
// False stops the pass.
using MemberHeadReader = std::function<bool(size_t pathIndex, const std::filesystem::path& file)>;

// The members of one archive that a scan reads descriptions from, in one pass over
// it: the first maxBytes bytes of each listed path, written flat into the folder,
// handed to the reader and removed again, one at a time. Failures are passed over.
void extractMemberHeads(ArchiveFamily family, const std::filesystem::path& archive,
                        const std::vector<std::string>& memberPaths, const std::filesystem::path& folder,
                        std::int64_t maxBytes, const MemberHeadReader& read, const posix::FileOpener& opener = {});

} // namespace verolith::archive
