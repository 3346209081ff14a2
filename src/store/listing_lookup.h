#pragma once
// Lookups of a folder inside a disk's listing without loading the whole tree: by the
// catalogue path of a user catalogue link (with its cached byte position), and by
// the names of a search-results folder.

#include "store/catalogue_records.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::store {

// data folder / "CD" + disk id / "Files.Lst", each name matched without regard to
// case (catalogues copied between systems hold "files.lst" as well). Nothing when
// the disk id is empty or not a plain name, or the file is not there.
[[nodiscard]] std::optional<std::filesystem::path> findListingFile(const std::filesystem::path& dataFolder,
                                                                   std::string_view diskId);

// Locates the folder line that node.Path names in the listing of node.DiskId and
// stores its byte offset and file number in node.ListOffset and node.Number.
// A cached position is checked by reading only that line; otherwise the search
// starts after the nearest ancestor link of kind "A" or "L" whose position holds, or
// at the top. Names compare without regard to case; the root matches any name.
// When the folder is not in the listing both fields become -1; when the listing
// cannot be opened the node is left as it was.
[[nodiscard]] bool findFolderInListing(const std::filesystem::path& dataFolder, TNodeInfo& node);

// The files directly in the node's folder (the list is emptied first). Locates the
// folder as findFolderInListing does; false when it is not found.
[[nodiscard]] bool readFolderFiles(const std::filesystem::path& dataFolder, TNodeInfo& node,
                                   std::vector<TFileInfo>& files);

// The file number of the folder that a search-results node stands for. names holds
// the node's names from the disk (level 0) downwards; an archive's name may come with
// or without its "|". The disk itself is number 1. -1 when the folder is not found,
// the listing cannot be read or names is empty.
std::int32_t findFolderLine(const std::filesystem::path& dataFolder, std::string_view diskId,
                            std::span<const std::string> names);

} // namespace verolith::store
