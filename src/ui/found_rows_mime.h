#pragma once
// Rows and folders of the search results carried by a drag from the results page to
// the user's catalogue: the result positions and the results tree's nodes (by their
// place in tree order), with the serial of the results' tree they belong to.

#include "catalogue/user_catalogue.h"
#include "ui/found_results.h"

#include <QMimeData>

#include <cstdint>
#include <optional>
#include <vector>

namespace verolith::ui {

inline constexpr char kFoundRowsMimeType[] = "application/x-verolith-found-rows";

struct FoundRows {
    std::uint64_t results = 0;           // the serial of the results' tree
    std::vector<std::int32_t> positions; // result rows
    std::vector<std::int32_t> nodes;     // folder rows and tree nodes, in tree order
};

// Every node of the results tree in tree order.
std::vector<const FoundNode*> foundTreeOrder(const FoundTree& tree);

QMimeData* encodeFoundRows(const FoundRows& rows);
// Nothing when the data carries no result rows.
std::optional<FoundRows> decodeFoundRows(const QMimeData* data);

// What the catalogue is given for the rows: copies of the results, and each node as a
// folder with its results and its subtree. Nothing when the rows belong to other
// results.
struct FoundDrop {
    std::vector<store::TFileInfo> files;
    std::vector<catalogue::FoundFolder> folders;
};
std::optional<FoundDrop> resolveFoundRows(const FoundRows& rows, const FoundResults& results);

} // namespace verolith::ui
