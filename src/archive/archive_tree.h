#pragma once
// The member tree: a flat member list becomes the folder and file lines of an
// archive folder in the listing of the folder being walked.

#include "archive/arc_info_item.h"

#include <cstdint>
#include <string>
#include <vector>

namespace verolith::archive {

struct ArchiveTreeLine {
    enum class Type { ArchiveFolder, Folder, File };
    Type type = Type::File;
    int level = 0;    // folder lines: the listing level
    std::string name; // catalogue text, own name only; without the archive marker
    double date = 0;
    // Files: the uncompressed size. Folders inside the archive: the sum of the files
    // below them. The archive folder: the archive file's size.
    std::int64_t size = 0;
    // Files: the member's path inside the archive as listed (catalogue text), the
    // name to extract it by.
    std::string memberPath;
};

// What the walk knows of the archive file.
struct ArchiveFileFacts {
    std::string name;      // catalogue text, lower-cased, without path
    std::int64_t size = 0; // from the directory listing
    double folderDate = 0; // of the folder being walked
    int folderLevel = 0;   // of the folder being walked
};

struct ArchiveTree {
    int kind = -1; // the kind actually read
    std::vector<ArchiveTreeLine> lines;
    // Member records taken into the tree (folder entries of the archive included):
    // the scan's "В архивах" counter.
    std::int64_t memberCount = 0;
};

// Builds the lines in listing order: the archive folder, its files, then each
// subfolder with everything below it. Consumes the members.
ArchiveTree addArchiveTree(ArchiveMembers& members, int kind, const ArchiveFileFacts& facts);

} // namespace verolith::archive
