#pragma once
// The lines the archive readers produce for the archives of one folder. They wait here
// until the folder's subfolders are walked, then the walk writes them (listed archives
// come last in a folder). Folder lines carry their size, which the walk files in the
// folder size array; a folder inside an archive learns its size only after its members.

#include <cstdint>
#include <string>
#include <vector>

namespace verolith::scan {

struct ArchiveListingEntry {
    enum class Type {
        ArchiveFolder, // level "\" name "|" "*" date: the archive itself
        Folder,        // level "\" name "*" date: a folder inside the archive
        File,          // name "*" size "*" date: a member
    };
    Type type = Type::File;
    int archiveKind = -1; // ArchiveFolder: the kind actually read
    int level = 0;        // folder lines: level in the listing
    std::string name;     // stored catalogue text; an archive folder's name without "|"
    std::int64_t size = 0;
    double date = 0.0;
    // ArchiveFolder: the archive's own name on the file system, set by the walk.
    std::string fileSystemName;
};

using ArchiveListing = std::vector<ArchiveListingEntry>;

} // namespace verolith::scan
