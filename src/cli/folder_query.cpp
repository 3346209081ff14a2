/*
 * Implements the ls command. It checks that the disk is catalogued and loads the disk's listing
 * file into a tree. It then walks the typed path from the root one component at a time, and prints
 * the chosen folder's subfolders followed by its files. Dates do not come from the tree:
 * storedDates reads the listing file a second time to get each line's date text exactly as stored.
 * Those dates are indexed by the number that each tree node and file carries.
 */
#include "cli/catalogue_queries.h"

#include "cli/output_record.h"
#include "store/file_io.h"
#include "store/listing_format.h"
#include "store/listing_lookup.h"
#include "store/listing_tree.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "text/fields.h"

#include <iostream>
#include <vector>

namespace verolith::cli {
namespace {

// The child folder named by one component of a typed path (printed form or plain
// UTF-8): with a trailing "|" only an archive folder, without it any folder; letters
// compare without regard to case, names of older listings in today's stored form.
const store::TDiskTreeNode* childNamed(const store::TDiskTreeNode& folder, std::string_view component)
{
    // For example, "pack.zip|" matches only an archive folder named pack.zip, while "pack.zip"
    // matches any folder with that name.
    const bool archive = component.ends_with('|');
    if (archive)
        component.remove_suffix(1);
    const std::string wanted = storedArgument(component);
    // When several children compare equal without regard to case, the first one in the children's
    // order wins.
    for (const auto& child : folder.children)
        if ((!archive || child->info.Kind == store::kArchiveFolder)
            && text::equalsIgnoreCase(text::currentStoredForm(child->name), wanted))
            return child.get();
    return nullptr;
}

// The components of a typed path: in the printed form "\" only separates.
std::vector<std::string_view> pathComponents(std::string_view path)
{
    std::vector<std::string_view> components;
    for (std::string_view piece : text::splitFields(path, '\\'))
        if (!piece.empty())
            components.push_back(piece);
    return components;
}

// The date-time text of each line as stored, by file number.
std::vector<std::string> storedDates(const std::filesystem::path& listing)
{
    // Slot 0 is an empty placeholder, so the n-th line read, counting from 1, lands at index n. An
    // unreadable file yields only that slot, and then every date prints empty.
    std::vector<std::string> dates{std::string()};
    auto bytes = store::readWholeFile(listing);
    if (!bytes)
        return dates;
    text::LineReader reader(*bytes);
    std::string_view line;
    while (reader.next(line)) {
        // Each trimmed line is split as a folder line or a file line only to take its date text.
        line = text::trimBlanks(line);
        if (store::isFolderLine(line))
            dates.emplace_back(store::splitFolderLine(line).dateText);
        else
            dates.emplace_back(store::splitFileLine(line).dateText);
    }
    return dates;
}

std::string dateOf(const std::vector<std::string>& dates, std::int32_t number)
{
    // A number at or below zero, or past the last line, gives an empty date: with 3 lines read,
    // dates has size 4, so number 4 prints empty.
    return number > 0 && static_cast<size_t>(number) < dates.size() ? dates[static_cast<size_t>(number)]
                                                                    : std::string();
}

} // namespace

int listFolder(const CatalogueAccess& catalogue, const std::string& diskId, const std::string& path, bool json)
{
    // requireDiskFolder prints its own message; only its success matters here, and the folder it
    // returns is not used.
    if (!requireDiskFolder(catalogue, diskId))
        return 1;
    // The listing file is looked up on its own, by the stored id.
    auto listing = store::findListingFile(catalogue.dataFolder, storedArgument(diskId));
    if (!listing) {
        std::cerr << "Диск не найден: " << printableArgument(diskId) << '\n';
        return 1;
    }
    auto load = store::loadFileTree(*listing);
    // A listing that loads but has no root is treated like one that failed to load.
    if (load.status != store::ListingStatus::Loaded || !load.tree.root()) {
        std::cerr << "Не удалось прочитать список файлов диска " << printableArgument(diskId) << '\n';
        return 1;
    }
    const store::TDiskTreeNode* folder = load.tree.root();
    for (std::string_view component : pathComponents(path)) {
        folder = childNamed(*folder, component);
        if (!folder) {
            std::cerr << "Папка не найдена: " << printableArgument(path) << '\n';
            return 1;
        }
    }

    auto dates = storedDates(*listing);
    std::string out;
    for (const auto& child : folder->children) {
        std::string name = child->name;
        // Archive folders print with kArchiveMarker appended, so a printed name can be passed back
        // as a component of the PATH argument, as the option's help describes.
        if (child->info.Kind == store::kArchiveFolder)
            name += store::kArchiveMarker;
        OutputRecord(out, json)
            .word("kind", "D")
            .number("number", child->info.Number)
            .text("name", name)
            .number("size", child->info.Size)
            .text("date", dateOf(dates, child->info.Number))
            .end();
    }
    const auto& range = folder->info.FileRange;
    // FileRange is inclusive at both ends and indexes load.tree.files; when first is greater than
    // last, no files are listed.
    for (std::int32_t i = range.first; i <= range.last; ++i) {
        const auto& file = load.tree.files[static_cast<size_t>(i)];
        OutputRecord(out, json)
            .word("kind", "F")
            .number("number", file.Number)
            .text("name", file.Name)
            .number("size", file.Size)
            .text("date", dateOf(dates, file.Number))
            .end();
    }
    std::cout << out;
    return 0;
}

} // namespace verolith::cli
