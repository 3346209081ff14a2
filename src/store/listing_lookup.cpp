#include "store/listing_lookup.h"

#include "store/listing_format.h"
#include "store/listing_reader.h"
#include "store/path_case.h"
#include "text/codepage.h"
#include "text/datetime.h"
#include "text/fields.h"

#include <limits>

namespace verolith::store {
namespace {

struct FolderHit {
    std::int64_t offset = 0;
    std::int32_t number = 0;
};

std::string_view withoutTrailingBackslashes(std::string_view path)
{
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    return path;
}

std::vector<std::string_view> pathComponents(std::string_view path)
{
    return text::splitFields(withoutTrailingBackslashes(path), '\\');
}

// The part of path below ancestor, when ancestor is a proper prefix of whole components.
std::optional<std::string_view> pathBelow(std::string_view path, std::string_view ancestor)
{
    path = withoutTrailingBackslashes(path);
    ancestor = withoutTrailingBackslashes(ancestor);
    if (path.size() <= ancestor.size() + 1 || path[ancestor.size()] != '\\'
        || !text::equalsIgnoreCase(path.substr(0, ancestor.size()), ancestor))
        return std::nullopt;
    return path.substr(ancestor.size() + 1);
}

// The level of the node's cached line when the cache still holds: the offset starts a
// folder line at the depth of the node's path whose name is the path's last component
// (the root, like in the search, under any name). A whole-name compare, since a
// substring test would take "DOCS" for "DOC".
std::optional<int> cachedLevel(ListingReader& reader, const TNodeInfo& node)
{
    if (node.Number < 0 || node.ListOffset < 0 || node.ListOffset >= reader.fileSize())
        return std::nullopt;
    if (!reader.startsLine(node.ListOffset) || !reader.seek(node.ListOffset))
        return std::nullopt;
    std::string line;
    std::int64_t offset;
    if (!reader.next(line, offset) || !isFolderLine(line))
        return std::nullopt;
    FolderLineFields fields = splitFolderLine(line);
    std::vector<std::string_view> components = pathComponents(node.Path);
    if (fields.level != static_cast<int>(components.size()) - 1)
        return std::nullopt;
    if (fields.level != 0 && !text::equalsIgnoreCase(fields.name, components.back()))
        return std::nullopt;
    return fields.level;
}

std::optional<FolderHit> locate(ListingReader& reader, const TNodeInfo& node)
{
    if (cachedLevel(reader, node))
        return FolderHit{node.ListOffset, node.Number};

    std::vector<std::string_view> components = pathComponents(node.Path);
    int level = 0;
    std::int64_t number = 0;
    std::int64_t start = 0;
    bool afterParent = false;

    const TNodeInfo* parent = node.Parent;
    while (parent && mayCachePosition(parent->Kind) && parent->ListOffset < 0)
        parent = parent->Parent;
    if (parent && mayCachePosition(parent->Kind) && text::equalsIgnoreAsciiCase(parent->DiskId, node.DiskId)) {
        if (auto below = pathBelow(node.Path, parent->Path)) {
            if (auto parentLevel = cachedLevel(reader, *parent)) {
                components = pathComponents(*below);
                level = *parentLevel + 1;
                number = parent->Number;
                start = parent->ListOffset;
                afterParent = true;
            }
        }
    }

    std::string line;
    std::int64_t offset = 0;
    if (!reader.seek(start) || (afterParent && !reader.next(line, offset)))
        return std::nullopt;
    size_t component = 0;
    while (level < kUnparsableLevel && reader.next(line, offset)) {
        ++number;
        if (!isFolderLine(line))
            continue;
        FolderLineFields fields = splitFolderLine(line);
        if (fields.level < level)
            return std::nullopt; // left the folder the path runs through
        if (fields.level != level)
            continue;
        if (level != 0 && !text::equalsIgnoreCase(fields.name, components[component]))
            continue;
        if (++component == components.size())
            return FolderHit{offset, static_cast<std::int32_t>(number)};
        ++level;
    }
    return std::nullopt;
}

// Locates the node's folder and updates its cached position. The cache is cleared
// only when the listing was read through and the folder is not in it.
std::optional<FolderHit> locateAndStore(const std::filesystem::path& dataFolder, TNodeInfo& node,
                                        std::optional<ListingReader>& reader)
{
    auto listing = findListingFile(dataFolder, node.DiskId);
    if (!listing)
        return std::nullopt;
    reader.emplace(*listing);
    if (!reader->isOpen())
        return std::nullopt;
    auto hit = locate(*reader, node);
    if (!hit) {
        if (!reader->failed())
            node.ListOffset = node.Number = -1;
        return std::nullopt;
    }
    // A position beyond what the catalogue stores is found again next time.
    node.ListOffset =
        hit->offset <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(hit->offset) : -1;
    node.Number = hit->number;
    return hit;
}

bool nameMatches(const FolderLineFields& fields, std::string_view name)
{
    return fields.name == name || (fields.isArchive() && fields.bareName() == name);
}

} // namespace

std::optional<std::filesystem::path> findListingFile(const std::filesystem::path& dataFolder, std::string_view diskId)
{
    // The id becomes part of a path: it must not climb out of the data folder.
    if (diskId.empty() || diskId.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return std::nullopt;
    // The names as written here: one look settles it for almost every disk.
    std::error_code ec;
    auto exact = dataFolder / ("CD" + std::string(diskId)) / kListingFileName;
    if (std::filesystem::is_regular_file(exact, ec))
        return exact;
    auto diskFolder = findEntryIgnoringCase(dataFolder, "CD" + std::string(diskId));
    if (!diskFolder)
        return std::nullopt;
    auto listing = findEntryIgnoringCase(*diskFolder, kListingFileName);
    if (!listing || !std::filesystem::is_regular_file(*listing, ec))
        return std::nullopt;
    return listing;
}

bool findFolderInListing(const std::filesystem::path& dataFolder, TNodeInfo& node)
{
    std::optional<ListingReader> reader;
    return locateAndStore(dataFolder, node, reader).has_value();
}

bool readFolderFiles(const std::filesystem::path& dataFolder, TNodeInfo& node, std::vector<TFileInfo>& files)
{
    files.clear();
    std::optional<ListingReader> reader;
    auto hit = locateAndStore(dataFolder, node, reader);
    std::string line;
    std::int64_t offset;
    if (!hit || !reader->seek(hit->offset) || !reader->next(line, offset))
        return false;
    const std::string path = "\\" + node.Path;
    for (std::int32_t position = 1; reader->next(line, offset); ++position) {
        if (isFolderLine(line))
            break;
        if (line.empty())
            continue; // counted all the same: numbers are line numbers
        FileLineFields fields = splitFileLine(line);
        TFileInfo file;
        file.DiskId = node.DiskId;
        file.Name = std::string(fields.name);
        file.Path = path;
        file.Size = parseListingSize(fields.sizeText);
        file.Date = text::parseDateTimeOrNow(fields.dateText);
        file.Number = hit->number + position;
        files.push_back(std::move(file));
    }
    return true;
}

std::int32_t findFolderLine(const std::filesystem::path& dataFolder, std::string_view diskId,
                            std::span<const std::string> names)
{
    if (names.empty())
        return -1;
    if (names.size() == 1)
        return 1;
    auto listing = findListingFile(dataFolder, diskId);
    if (!listing)
        return -1;
    ListingReader reader(*listing);
    std::string line;
    std::int64_t offset;
    std::int64_t number = 0;
    size_t depth = 1;
    // Whole fields, not substrings of the line: "1\DOC" would also be found in
    // "1\DOCS*" and "11\DOC*". Once a folder on the way has been found, a folder line
    // at its level or above means the rest of the path is not below it.
    while (reader.next(line, offset)) {
        ++number;
        if (!isFolderLine(line))
            continue;
        FolderLineFields fields = splitFolderLine(line);
        if (depth > 1 && fields.level < static_cast<int>(depth))
            return -1;
        if (fields.level != static_cast<int>(depth) || !nameMatches(fields, names[depth]))
            continue;
        if (depth == names.size() - 1)
            return static_cast<std::int32_t>(number);
        ++depth;
    }
    return -1;
}

} // namespace verolith::store
