#pragma once
// "Tree.tre" in the data folder: three lines per node, in tree order, Windows-1251,
// CR LF:
//   "[Tree-" level "]" kind "*" DiskId "*" Path "*" caption
//   "[FileItem]" ListId
//   "[FolderSize]" Size "," OwnSize "," OwnCount "," FileCount "," ListOffset "," Number

#include "catalogue/themes_tree.h"
#include "store/write_error.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace verolith::store {
class CatalogueLock;
}

namespace verolith::catalogue {

inline constexpr char kTreeFileName[] = "Tree.tre";

// The current name of a disk (stored text), empty when the catalogue has no such disk.
using DiskNameLookup = std::function<std::string(std::string_view diskId)>;

// Full: every record with its list id, sizes and cached positions. Otherwise only
// kinds, paths, captions and the structure (the search dialog's copy): the numbers
// stay as a new record has them.
enum class TreeDetail { Full, Structure };

// Builds the tree from the file's bytes. Damaged lines never fail: unreadable numbers
// read as 0 (the cached file number as -1), a node two or more levels deeper than the
// one before it is dropped. Nodes of kind "D" take the disk's current name.
ThemesTree parseThemesTree(std::string_view bytes, TreeDetail detail, const DiskNameLookup& diskName);
std::string formatThemesTree(const ThemesTree& tree);

enum class TreeFileStatus {
    Loaded,
    Created,    // it was missing and is now an empty file
    Missing,    // missing, and not to be created
    ReadFailed, // an empty tree
};

struct ThemesTreeLoad {
    ThemesTree tree;
    TreeFileStatus status = TreeFileStatus::ReadFailed;
};

// Reads "Tree.tre". A missing file is created empty when `createWhenMissing` (the
// desktop program) and read as an empty tree otherwise (readers such as the command
// line write nothing).
ThemesTreeLoad loadThemesTree(const std::filesystem::path& dataFolder, TreeDetail detail,
                              const DiskNameLookup& diskName, bool createWhenMissing);

// Rewrites "Tree.tre" through a temporary file and a rename: a crash or a full disk
// leaves the previous tree. False, with the reason in `error`, when it failed.
[[nodiscard]] bool saveThemesTree(const store::CatalogueLock& lock, const ThemesTree& tree,
                                  store::WriteError* error = nullptr);

} // namespace verolith::catalogue
