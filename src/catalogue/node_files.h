#pragma once
// The file records a catalogue node shows, for the window and the command line.

#include "catalogue/themes_tree.h"

#include <filesystem>
#include <vector>

namespace verolith::catalogue {

// "F" and "P": the node's stored list. A link: the files of its disk folder read from
// the disk's listing (resolving the link caches its position in the record); nothing
// when the link counts no files, or the disk or the folder is gone.
std::vector<store::TFileInfo> readNodeFiles(const std::filesystem::path& dataFolder, ThemesNode& node);

// The node named by captions from the top down (letters folded); null when none is.
ThemesNode* findNodeByCaptions(const ThemesTree& tree, const std::vector<std::string>& captions);

} // namespace verolith::catalogue
