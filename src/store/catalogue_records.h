#pragma once
// Records of a catalogued disk's entries, as the disk tree, the user catalogue and the
// search results hold them. Text fields keep the stored Windows-1251 catalogue text;
// conversion for display or the file system happens at the edges (text/catalogue_name.h).

#include <cstdint>
#include <string>

namespace verolith::store {

// File number: the 1-based line number of an entry in its disk's listing. Every
// description, thumbnail and icon of the entry is stored under it.

// Index range of a folder's own files in the loaded disk's file list. A folder
// without files has last == first - 1.
struct TFileRange {
    std::int32_t first = 0;
    std::int32_t last = -1;

    std::int32_t count() const { return last - first + 1; }
    friend bool operator==(const TFileRange&, const TFileRange&) = default;
};

// Kinds of a disk-tree folder.
enum : std::uint8_t {
    kPlainFolder = 0,
    kArchiveFolder = 1,
    kFolderInArchive = 2,
};

// One file of the loaded disk's file list.
struct TCDFileInfo {
    std::int64_t Size = 0;
    std::int32_t Number = 0;
    // Icon in the shared image list; -2 until a view looks it up from the extension.
    std::int32_t IconIndex = -2;
    double Date = 0.0; // days since 30.12.1899
    std::string Name;
    // The file lies in an archive folder or in a folder inside an archive.
    bool InArchive = false;
};

// The data of one node of the disk folder tree.
struct TFolderNodeInfo {
    std::uint8_t Kind = kPlainFolder;
    std::int32_t Number = 0;
    std::int64_t Size = 0;
    double Date = 0.0;
    TFileRange FileRange;
};

// One file as held by the user catalogue's lists and by search results.
struct TFileInfo {
    std::string DiskId; // at most 8 characters
    std::string Name;
    std::string Path; // a backslash followed by the folder's catalogue path
    std::int64_t Size = 0;
    double Date = 0.0;
    std::int32_t IconIndex = -2;
    std::int32_t Number = 0;
};

// The data of a node of the user catalogue tree (catalogue/themes_tree.h holds the
// nodes themselves).
struct TNodeInfo {
    // "F" catalogue folder, "P" copied archive, "D" link to a disk, "L" link to a
    // folder, "A" link to an archive; "L" and "A" may cache their listing position.
    char Kind = 'F';
    // Byte offset of the folder's line in the listing; negative when unknown. Kept
    // 32-bit as the catalogue file stores it; a position beyond that is not cached.
    std::int32_t ListOffset = -1;
    // File number of the folder's line; negative when unknown.
    std::int32_t Number = -1;
    std::string DiskId;
    // Components from the disk's root folder downwards joined by backslashes, an
    // archive component followed by "|", e.g. "E:\soft\tools.zip|\bin". The root
    // component matches whatever the listing's root is called.
    std::string Path;
    // "F" and "P": number of file records stored for the node itself.
    std::uint32_t OwnCount = 0;
    // Links and "P": files directly in the source folder; "F": OwnCount plus the
    // FileCount of all children.
    std::uint32_t FileCount = 0;
    // "F" and "P": id of the node's stored file list in the slot store, -1 none.
    std::int64_t ListId = -1;
    // Links and "P": the source folder's size; "F": OwnSize plus the children's Size.
    std::int64_t Size = 0;
    // "F" and "P": total size of the node's own stored file records.
    std::int64_t OwnSize = 0;
    // Only for sorting the catalogue list; never stored.
    double Date = 0.0;
    // Not owned; null at the top of the catalogue tree.
    TNodeInfo* Parent = nullptr;
};

[[nodiscard]] inline bool mayCachePosition(char kind) { return kind == 'A' || kind == 'L'; }

} // namespace verolith::store
