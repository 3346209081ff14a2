#pragma once
// The unpack run: catalogued items that lie inside archives, copied into a folder.
// The dialog around it belongs to the caller, which sees each step through the
// progress callback.

#include "archive/member_extraction.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::archive {

// A stored catalogue path through an archive ("\docs\pack.zip|\inner") split at
// the archive marker: the archive file's path and the path inside the archive.
struct ArchiveItemPath {
    std::string archivePath; // catalogue text, before the "|"
    std::string insidePath;  // catalogue text, after the "|" and its separator
};
// Nothing when the path holds no archive marker.
[[nodiscard]] std::optional<ArchiveItemPath> splitArchiveItemPath(std::string_view storedPath);

struct UnpackItem {
    std::filesystem::path archiveFile; // the archive on the medium
    std::string insidePath;            // catalogue text: the folder of the item inside the archive
    std::string name;                  // catalogue text: the item's own name
    bool isFolder = false;
    std::int64_t size = 0;
};

// Reported before each item (to show where it comes from) and after it (to advance
// the progress).
struct UnpackStep {
    const UnpackItem* item = nullptr;
    bool finished = false;
    std::int64_t done = 0;  // sizes of the items finished
    std::int64_t total = 0; // sizes of all items
};

struct UnpackResult {
    MessageList messages; // of every item, in order
    [[nodiscard]] bool ok() const { return messages.empty(); }
};

// Extracts each item in order: ZIP members (".zip", or a self-extracting ".exe"
// holding a ZIP) and RAR members (a RAR extension, or an ".exe" holding a RAR).
// Items of other archives cannot be extracted and are reported.
[[nodiscard]] UnpackResult unpackArchiveItems(const std::vector<UnpackItem>& items,
                                              const std::filesystem::path& destination,
                                              const std::function<void(const UnpackStep&)>& progress = {});

} // namespace verolith::archive
