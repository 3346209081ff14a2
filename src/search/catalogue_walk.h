#pragma once
// Scope 2: the checked nodes of the user's catalogue tree, seen through a small
// interface that the catalogue tree implements.

#include "search/search_run.h"

#include <optional>
#include <string>
#include <vector>

namespace verolith::search {

struct CatalogueNodeData {
    // "F" catalogue folder, "P" copied archive; "D", "L", "A" stand for a folder of a
    // catalogued disk.
    char kind = 'F';
    int level = 0;
    std::string pathText; // the node's stored path text (a "P" node's archive path)
};

class CatalogueTreeSource {
public:
    virtual ~CatalogueTreeSource() = default;
    // Positions in tree order.
    virtual std::size_t nodeCount() const = 0;
    virtual CatalogueNodeData node(std::size_t position) const = 0;
    // The lines of the link list of an "F" or "P" node ("disk id*name*path*size*date*
    // number"); nothing when it has none or the list cannot be read.
    [[nodiscard]] virtual std::optional<std::vector<std::string>> linkLines(std::size_t position) const = 0;
    // The files of the disk folder that a node of another kind stands for, each with
    // its disk, path, name, size, date and number.
    virtual std::vector<store::TFileInfo> folderFiles(std::size_t position) const = 0;
};

// A link list line as the search reads it: the path gets a leading "\" and loses a
// trailing one, an unreadable size is 0, date now, number -1.
store::TFileInfo parseLinkLine(std::string_view line);

// checked[k] marks position k; missing positions are unchecked.
SearchRun searchCatalogue(const SearchEnvironment& env, const CatalogueTreeSource& tree,
                          const std::vector<bool>& checked, const SearchQuery& query, SearchMode mode,
                          const SearchCallbacks& callbacks = {});

} // namespace verolith::search
