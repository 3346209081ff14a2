#include "store/listing_tree.h"

#include "store/large_pages.h"

#include "store/disk_order.h"
#include "store/listing_format.h"
#include "store/listing_reader.h"
#include "store/listing_scan.h"
#include "store/name_order.h"
#include "text/byte_scan.h"
#include "text/datetime.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace verolith::store {
namespace {

int compareColumn(const TDiskTreeNode& a, const TDiskTreeNode& b, int column, const NameOrder& names)
{
    switch (column) {
    case 0: return names.compare(a.name, b.name);
    case 1: return a.info.Size < b.info.Size ? -1 : a.info.Size > b.info.Size ? 1 : 0;
    case 3: return a.info.Date < b.info.Date ? -1 : a.info.Date > b.info.Date ? 1 : 0;
    default: return 0;
    }
}

void sortNodes(std::vector<std::unique_ptr<TDiskTreeNode>>& nodes, TreeOrder order, const NameOrder& names)
{
    // Kind first in either direction, so plain folders always lead archives.
    std::stable_sort(nodes.begin(), nodes.end(), [&](const auto& a, const auto& b) {
        if (a->info.Kind != b->info.Kind)
            return a->info.Kind < b->info.Kind;
        int c = compareColumn(*a, *b, order.column, names);
        return order.descending ? c > 0 : c < 0;
    });
    for (auto& node : nodes)
        sortNodes(node->children, order, names);
}

// Builds the tree from folder lines in listing order.
class TreeBuilder {
public:
    explicit TreeBuilder(TDiskTree& tree) : tree_(tree) {}

    // Places the node, or drops it when it lies two or more levels below the previous
    // folder; returns where the following file lines go (null when dropped).
    TDiskTreeNode* place(std::unique_ptr<TDiskTreeNode> node)
    {
        if (!previous_)
            return previous_ = append(nullptr, std::move(node));
        int level = node->level;
        if (level == previous_->level)
            return previous_ = append(previous_->parent, std::move(node));
        if (level == previous_->level + 1)
            return previous_ = append(previous_, std::move(node));
        if (level > previous_->level)
            return nullptr;
        // Up to the first ancestor not deeper than the new node, which becomes its
        // sibling; above the topmost node it joins the top level.
        TDiskTreeNode* ancestor = previous_;
        while (ancestor && ancestor->level > level)
            ancestor = ancestor->parent;
        return previous_ = append(ancestor ? ancestor->parent : nullptr, std::move(node));
    }

private:
    TDiskTreeNode* append(TDiskTreeNode* parent, std::unique_ptr<TDiskTreeNode> node)
    {
        node->parent = parent;
        auto& list = parent ? parent->children : tree_.roots;
        list.push_back(std::move(node));
        return list.back().get();
    }

    TDiskTree& tree_;
    TDiskTreeNode* previous_ = nullptr;
};

} // namespace

void sortDiskTree(TDiskTree& tree, TreeOrder order)
{
    const QCollator collator = nameCollator();
    sortNodes(tree.roots, order, NameOrder(collator));
}

ListingLoad loadFileTree(const std::filesystem::path& listing, const LoadProgress& progress, TreeOrder order)
{
    ListingLoad result;
    ListingReader reader(listing);
    if (!reader.isOpen())
        return result;

    TDiskTree& tree = result.tree;
    TreeBuilder builder(tree);
    // The folder that takes the file lines: none before the first folder line and
    // none under a dropped one, whose files are dropped with it.
    TDiskTreeNode* folder = nullptr;
    int openArchiveLevel = -1;
    std::int64_t lineNumber = 0;
    // Room for every line at once: the list of a million files is not moved about.
    const std::string_view bytes = reader.bytes();
    tree.files.reserve(text::countByte(bytes.data(), bytes.size(), '\n'));
    adviseLargePages(tree.files.data(), tree.files.capacity() * sizeof(TCDFileInfo));
    // Lines of one folder mostly share their date: each text is read once.
    std::string_view lastDateText;
    double lastDate = 0;
    auto dateOf = [&](std::string_view text) {
        if (text != lastDateText || lastDateText.data() == nullptr) {
            lastDate = text::parseDateTimeOrNow(text);
            lastDateText = text;
        }
        return lastDate;
    };

    // One pass over each line finds its end, its first "*" and whether it is a folder
    // line; the lines are those ListingReader gives.
    for (size_t pos = 0; pos < bytes.size();) {
        const ListingLine line = readListingLine(bytes.data(), bytes.size(), pos);
        pos = line.next;
        ++lineNumber;
        if (progress && lineNumber % kProgressStep == 0)
            progress(lineNumber);
        auto number = static_cast<std::int32_t>(lineNumber);

        if (line.folder) {
            FolderLineFields fields = splitFolderLine(line.text);
            std::uint8_t kind;
            if (fields.isArchive()) {
                kind = kArchiveFolder;
                openArchiveLevel = fields.level;
            } else if (openArchiveLevel >= 0 && fields.level > openArchiveLevel) {
                kind = kFolderInArchive;
            } else {
                kind = kPlainFolder;
                openArchiveLevel = -1;
            }
            auto node = std::make_unique<TDiskTreeNode>();
            std::string_view name = fields.bareName();
            node->name = name.empty() ? std::string("?") : std::string(name);
            node->level = fields.level;
            node->info.Kind = kind;
            node->info.Number = number;
            node->info.Size = parseListingSize(fields.sizeText);
            node->info.Date = dateOf(fields.dateText);
            node->info.FileRange.first = static_cast<std::int32_t>(tree.files.size());
            node->info.FileRange.last = node->info.FileRange.first - 1;
            folder = builder.place(std::move(node));
            continue;
        }

        if (line.text.empty() || !folder)
            continue;
        // The fields after the name, as splitFileLine takes them. They are short: plain
        // loops beat library searches, the digits of a size are read as they are
        // passed, and a date like the last one is recognised without looking for its end.
        const char* const end = line.text.data() + line.text.size();
        const char* const sizeBegin = line.text.data() + std::min(line.name.size() + 1, line.text.size());
        const char* sizeEnd = sizeBegin;
        std::int64_t size = 0;
        while (sizeEnd < end && *sizeEnd >= '0' && *sizeEnd <= '9')
            size = size * 10 + (*sizeEnd++ - '0');
        const bool plainSize = sizeEnd > sizeBegin && sizeEnd - sizeBegin < 19 && (sizeEnd == end || *sizeEnd == '*');
        while (sizeEnd < end && *sizeEnd != '*')
            ++sizeEnd;
        if (!plainSize)
            size = parseListingSize(std::string_view(sizeBegin, static_cast<size_t>(sizeEnd - sizeBegin)));
        const char* const dateBegin = sizeEnd < end ? sizeEnd + 1 : end;
        const char* dateEnd = dateBegin + lastDateText.size();
        if (lastDateText.data() == nullptr || dateEnd > end || (dateEnd < end && *dateEnd != '*')
            || std::string_view(dateBegin, lastDateText.size()) != lastDateText) {
            dateEnd = dateBegin;
            while (dateEnd < end && *dateEnd != '*')
                ++dateEnd;
        }
        const std::string_view dateText(dateBegin, static_cast<size_t>(dateEnd - dateBegin));
        TCDFileInfo& file = tree.files.emplace_back();
        file.Name.assign(line.name);
        file.Size = size;
        file.Date = dateOf(dateText);
        file.Number = number;
        file.InArchive = folder->info.Kind != kPlainFolder;
        folder->info.FileRange.last = static_cast<std::int32_t>(tree.files.size() - 1);
    }
    result.status = reader.failed() ? ListingStatus::ReadError : ListingStatus::Loaded;

    result.lineCount = lineNumber;
    sortDiskTree(tree, order);
    return result;
}

std::string diskNodePath(const TDiskTreeNode& node)
{
    std::vector<const TDiskTreeNode*> chain;
    for (const TDiskTreeNode* n = &node; n; n = n->parent)
        chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty())
            path += '\\';
        path += (*it)->name;
        if ((*it)->info.Kind == kArchiveFolder)
            path += kArchiveMarker;
    }
    return path;
}

} // namespace verolith::store
