#include "catalogue/search_source.h"

#include "catalogue/stored_list.h"
#include "store/listing_lookup.h"
#include "text/fields.h"

namespace verolith::catalogue {

ThemesSearchSource::ThemesSearchSource(const ThemesTree& tree, std::filesystem::path dataFolder)
    : nodes_(tree.preorder()), dataFolder_(std::move(dataFolder))
{}

search::CatalogueNodeData ThemesSearchSource::node(std::size_t position) const
{
    const ThemesNode& n = *nodes_.at(position);
    // The search puts a copied archive's "|" back into its files' paths, which are
    // written below the disk's root.
    return {n.kind(), n.level(), n.kind() == 'P' ? pathBelowRoot(n.info.Path) : n.info.Path};
}

std::optional<std::vector<std::string>> ThemesSearchSource::linkLines(std::size_t position) const
{
    const ThemesNode& n = *nodes_.at(position);
    auto data = readStoredListText(dataFolder_, n.info.ListId);
    if (!data)
        return std::nullopt;
    std::vector<std::string> lines;
    text::LineReader reader(*data);
    std::string_view line;
    while (reader.next(line)) {
        line = text::trimBlanks(text::cutToMaxLine(line));
        if (!line.empty())
            lines.emplace_back(line);
    }
    return lines;
}

std::vector<store::TFileInfo> ThemesSearchSource::folderFiles(std::size_t position) const
{
    // A copy of the record: the walk may not change the tree it reads.
    store::TNodeInfo info = nodes_.at(position)->info;
    std::vector<store::TFileInfo> files;
    if (!store::readFolderFiles(dataFolder_, info, files))
        return {};
    // Results name folders below the disk's root, as the disk walks do.
    const std::string below = pathBelowRoot(info.Path);
    const std::string path = below.empty() ? std::string() : "\\" + below;
    for (auto& file : files)
        file.Path = path;
    return files;
}

} // namespace verolith::catalogue
