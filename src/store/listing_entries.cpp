/*
 * Walks a listing line by line, rebuilding each entry's folder path from the levels of the folder
 * lines, and hands every non-empty line to the visitor as a ListingEntry. One entry and one path
 * string are reused for every call, so the views and the path the visitor gets hold only until it
 * returns. Archive membership is tracked by the level of the outermost archive folder still open.
 */
#include "store/listing_entries.h"

#include "store/listing_format.h"
#include "store/listing_reader.h"
#include "text/fields.h"

#include <algorithm>
#include <vector>

namespace verolith::store {

int placedFolderLevel(int level, size_t openLevels)
{
    if (level == kUnparsableLevel)
        level = static_cast<int>(openLevels);
    if (level <= 0)
        return 0;
    // A level deeper than the open folders allow hangs one below the deepest. For example, level 5
    // with two levels open gives min(4, 1) + 1 = 2, and an unparsable level with three open gives
    // min(2, 2) + 1 = 3.
    return static_cast<int>(std::min(static_cast<size_t>(level - 1), openLevels - 1)) + 1;
}

ListingPass forEachListingEntry(const std::filesystem::path& listing,
                                const std::function<bool(const ListingEntry&)>& visit)
{
    ListingReader reader(listing);
    if (!reader.isOpen())
        return ListingPass::Missing;
    std::string path;
    // pathEnds[l]: the length of `path` below the folder of level l; archiveLevel: the
    // level of the archive folder the walk is in, -1 outside archives.
    std::vector<size_t> pathEnds{0};
    int archiveLevel = -1;
    ListingEntry entry;
    entry.path = &path;
    std::string_view line;
    std::int64_t offset = 0;
    std::int64_t number = 0;
    while (reader.next(line, offset)) {
        ++number;
        if (line.empty())
            continue;
        entry.number = number;
        if (isFolderLine(line)) {
            FolderLineFields fields = splitFolderLine(line);
            const int level = placedFolderLevel(fields.level, pathEnds.size());
            if (level == 0) {
                path.clear();
                pathEnds.assign(1, 0);
            } else {
                const auto parent = static_cast<size_t>(level - 1);
                // Cutting the path back to its parent's end and dropping the deeper ends forgets
                // every sibling and descendant of the previous folder.
                path.resize(pathEnds[parent]);
                pathEnds.resize(parent + 1);
                path += '\\';
                path += text::trimBlanks(fields.name);
                pathEnds.push_back(path.size());
            }
            // A folder at or above the archive's level closes the archive; an archive nested
            // inside one never restarts the count, so inArchive stays set for it.
            if (archiveLevel >= level)
                archiveLevel = -1;
            entry.inArchive = archiveLevel >= 0;
            if (fields.isArchive() && archiveLevel < 0)
                archiveLevel = level;
            entry.folder = true;
            entry.level = level;
            entry.name = fields.name;
            entry.sizeText = fields.sizeText;
            entry.dateText = fields.dateText;
        } else {
            FileLineFields fields = splitFileLine(line);
            entry.folder = false;
            entry.inArchive = archiveLevel >= 0;
            entry.name = fields.name;
            entry.sizeText = fields.sizeText;
            entry.dateText = fields.dateText;
        }
        if (!visit(entry))
            return ListingPass::Stopped;
    }
    // Reaching the end and failing to read both stop the loop, so the reader tells them apart
    // here.
    return reader.failed() ? ListingPass::Failed : ListingPass::Done;
}

} // namespace verolith::store
