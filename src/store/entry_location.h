#pragma once
// Where a catalogued entry is on its medium now: the medium's base (a disc's mount
// point, a scanned folder's path) joined with the entry's catalogue path. The first
// component of the stored path is the listing's root, which the base replaces. An
// entry inside an archive is located as its archive file plus the member's path.

#include "store/catalogue_records.h"
#include "store/disk_list.h"

#include <filesystem>
#include <optional>
#include <string>

namespace verolith::store {

struct EntryLocation {
    // The file or folder; for an entry inside an archive, the archive file.
    std::filesystem::path path;
    // Catalogue text: the entry's path inside the archive ("docs\a.txt"); empty when
    // the entry does not lie inside one.
    std::string member;
    bool isFolder = false;   // the record is a folder (its name begins with "\")
    bool isDiskRoot = false; // the folder is the whole disk

    [[nodiscard]] bool insideArchive() const { return !member.empty(); }
    // The folder that holds the entry (a folder record: the folder itself).
    [[nodiscard]] std::filesystem::path folder() const;
};

// Nothing when the stored path cannot name a place below the base (a component "."
// or ".." or one holding "/", as only a damaged or hand-made catalogue has).
[[nodiscard]] std::optional<EntryLocation> locateEntry(const std::filesystem::path& base, const TFileInfo& record);

// The disk's base for the file actions: a scanned folder's path from its label; a
// disc's is its mount point, which only the drives know.
[[nodiscard]] std::filesystem::path folderDiskBase(const TCDInfo& disk);

} // namespace verolith::store
