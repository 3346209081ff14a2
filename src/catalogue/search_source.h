#pragma once
// The user's catalogue as the file search walks it: node data in tree order, the
// stored lists of catalogue folders and the disk folder files of links.

#include "catalogue/themes_tree.h"
#include "search/catalogue_walk.h"

#include <filesystem>
#include <vector>

namespace verolith::catalogue {

class ThemesSearchSource : public search::CatalogueTreeSource {
public:
    // Both must outlive the source; the tree must not change while it is walked.
    ThemesSearchSource(const ThemesTree& tree, std::filesystem::path dataFolder);

    std::size_t nodeCount() const override { return nodes_.size(); }
    search::CatalogueNodeData node(std::size_t position) const override;
    std::optional<std::vector<std::string>> linkLines(std::size_t position) const override;
    std::vector<store::TFileInfo> folderFiles(std::size_t position) const override;

private:
    std::vector<ThemesNode*> nodes_;
    std::filesystem::path dataFolder_;
};

} // namespace verolith::catalogue
