#include "store/listing_lookup.h"

#include "store/listing_format.h"
#include "store/listing_pieces.h"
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

// A listing's lines from a known offset on, read a piece at a time: a lookup reads
// from the cached (or a parent's) line only as far as the folder it wants, not the
// whole listing. Lines are those of ListingReader, at the same offsets.
class ForwardLines {
public:
    explicit ForwardLines(ListingPieces& pieces) : pieces_(pieces) {}

    std::uint64_t size() const { return pieces_.identity().size; }
    // A piece could not be read: what was read is not to be trusted.
    bool failed() const { return failed_; }
    // The last line of the file was read.
    bool reachedEnd() const { return reachedEnd_; }

    // True when the offset is the start of a line: 0, or the byte before it is CR or LF.
    // Reads the piece from there on, which the line itself is read from next.
    bool startsLine(std::uint64_t offset)
    {
        if (offset == 0)
            return true;
        if (offset > size())
            return false;
        const std::optional<char> before = pieces_.byteAt(offset - 1);
        failed_ = failed_ || !before;
        return before == '\r' || before == '\n';
    }
    bool seek(std::uint64_t offset)
    {
        if (offset > size())
            return false;
        pos_ = offset;
        return true;
    }
    // The next line and the offset of its first byte; the view lasts until the next
    // call. False at the end of the file or when it cannot be read.
    bool next(std::string_view& line, std::int64_t& offset)
    {
        if (pos_ >= size()) {
            reachedEnd_ = true;
            return false;
        }
        if (!pieces_.lineAt(pos_, line_)) {
            failed_ = true;
            return false;
        }
        line = line_.text;
        offset = static_cast<std::int64_t>(pos_);
        pos_ = line_.next;
        return true;
    }

private:
    ListingPieces& pieces_;
    ListingLine line_;
    std::uint64_t pos_ = 0;
    bool failed_ = false;
    bool reachedEnd_ = false;
};

// Runs `read` over the listing until one version of the file has been read: a file
// that failed or changed meanwhile is read again, up to three times as ListingReader
// does. False when no version was read whole (or the listing is no file).
template <typename Read>
bool readListing(const std::filesystem::path& listing, Read&& read)
{
    constexpr int kReadAttempts = 3;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        ListingPieces pieces(listing);
        if (!pieces.isOpen())
            return false;
        ForwardLines lines(pieces);
        read(lines);
        if (!lines.failed() && pieces.unchanged() && (!lines.reachedEnd() || pieces.endsAtOpenedSize()))
            return true;
    }
    return false;
}

// The level of the node's cached line when the cache still holds: the offset starts a
// folder line at the depth of the node's path whose name is the path's last component
// (the root, like in the search, under any name). A whole-name compare, since a
// substring test would take "DOCS" for "DOC".
std::optional<int> cachedLevel(ForwardLines& lines, const TNodeInfo& node)
{
    if (node.Number < 0 || node.ListOffset < 0 || static_cast<std::uint64_t>(node.ListOffset) >= lines.size())
        return std::nullopt;
    const auto at = static_cast<std::uint64_t>(node.ListOffset);
    if (!lines.startsLine(at) || !lines.seek(at))
        return std::nullopt;
    std::string_view line;
    std::int64_t offset;
    if (!lines.next(line, offset) || !isFolderLine(line))
        return std::nullopt;
    FolderLineFields fields = splitFolderLine(line);
    std::vector<std::string_view> components = pathComponents(node.Path);
    if (fields.level != static_cast<int>(components.size()) - 1)
        return std::nullopt;
    if (fields.level != 0 && !text::equalsIgnoreCase(fields.name, components.back()))
        return std::nullopt;
    return fields.level;
}

std::optional<FolderHit> locate(ForwardLines& lines, const TNodeInfo& node)
{
    if (cachedLevel(lines, node))
        return FolderHit{node.ListOffset, node.Number};

    std::vector<std::string_view> components = pathComponents(node.Path);
    int level = 0;
    std::int64_t number = 0;
    std::uint64_t start = 0;
    bool afterParent = false;

    const TNodeInfo* parent = node.Parent;
    while (parent && mayCachePosition(parent->Kind) && parent->ListOffset < 0)
        parent = parent->Parent;
    if (parent && mayCachePosition(parent->Kind) && text::equalsIgnoreAsciiCase(parent->DiskId, node.DiskId)) {
        if (auto below = pathBelow(node.Path, parent->Path)) {
            if (auto parentLevel = cachedLevel(lines, *parent)) {
                components = pathComponents(*below);
                level = *parentLevel + 1;
                number = parent->Number;
                start = static_cast<std::uint64_t>(parent->ListOffset);
                afterParent = true;
            }
        }
    }

    std::string_view line;
    std::int64_t offset = 0;
    if (!lines.seek(start) || (afterParent && !lines.next(line, offset)))
        return std::nullopt;
    size_t component = 0;
    while (level < kUnparsableLevel && lines.next(line, offset)) {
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

// Locates the node's folder, hands the lines from its line on to `found`, and updates
// its cached position. The cache is cleared only when the listing was read and the
// folder is not in it; a listing that cannot be read leaves the node as it was.
template <typename Found>
std::optional<FolderHit> locateAndStore(const std::filesystem::path& dataFolder, TNodeInfo& node, Found&& found)
{
    auto listing = findListingFile(dataFolder, node.DiskId);
    if (!listing)
        return std::nullopt;
    std::optional<FolderHit> hit;
    const bool read = readListing(*listing, [&](ForwardLines& lines) {
        hit = locate(lines, node);
        if (hit && lines.seek(static_cast<std::uint64_t>(hit->offset)))
            found(lines, *hit);
    });
    if (!read)
        return std::nullopt;
    if (!hit) {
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
    return locateAndStore(dataFolder, node, [](ForwardLines&, const FolderHit&) {}).has_value();
}

bool readFolderFiles(const std::filesystem::path& dataFolder, TNodeInfo& node, std::vector<TFileInfo>& files)
{
    const std::string path = "\\" + node.Path;
    auto readFiles = [&](ForwardLines& lines, const FolderHit& hit) {
        files.clear();
        std::string_view line;
        std::int64_t offset;
        if (!lines.next(line, offset))
            return;
        // The folder's files end at the next folder line.
        for (std::int32_t position = 1; lines.next(line, offset) && !isFolderLine(line); ++position) {
            if (line.empty())
                continue; // counted all the same: numbers are line numbers
            FileLineFields fields = splitFileLine(line);
            TFileInfo file;
            file.DiskId = node.DiskId;
            file.Name = std::string(fields.name);
            file.Path = path;
            file.Size = parseListingSize(fields.sizeText);
            file.Date = text::parseDateTimeOrNow(fields.dateText);
            file.Number = hit.number + position;
            files.push_back(std::move(file));
        }
    };
    files.clear();
    if (locateAndStore(dataFolder, node, readFiles))
        return true;
    files.clear();
    return false;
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
    // Whole fields, not substrings of the line: "1\DOC" would also be found in
    // "1\DOCS*" and "11\DOC*". Once a folder on the way has been found, a folder line
    // at its level or above means the rest of the path is not below it.
    auto walk = [&](ForwardLines& lines) -> std::int32_t {
        std::string_view line;
        std::int64_t offset;
        std::int64_t number = 0;
        size_t depth = 1;
        while (lines.next(line, offset)) {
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
    };
    std::int32_t found = -1;
    if (!readListing(*listing, [&](ForwardLines& lines) { found = walk(lines); }))
        return -1;
    return found;
}

} // namespace verolith::store
