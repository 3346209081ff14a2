#include "cli/catalogue_queries.h"

#include "store/file_io.h"
#include "store/listing_format.h"
#include "store/listing_lookup.h"
#include "store/listing_tree.h"
#include "text/catalogue_name.h"
#include "text/fields.h"

#include <QString>
#include <QStringList>

#include <iostream>
#include <vector>

namespace verolith::cli {
namespace {

// The child folder named by one path component; an archive folder matches with or
// without its "|", letters compare without regard to case.
const store::TDiskTreeNode* childNamed(const store::TDiskTreeNode& folder, const QString& component)
{
    QString wanted = component;
    if (wanted.endsWith('|'))
        wanted.chop(1);
    for (const auto& child : folder.children)
        if (text::displayText(child->name).compare(wanted, Qt::CaseInsensitive) == 0)
            return child.get();
    return nullptr;
}

// The date-time text of each line as stored, by file number.
std::vector<std::string> storedDates(const std::filesystem::path& listing)
{
    std::vector<std::string> dates{std::string()};
    auto bytes = store::readWholeFile(listing);
    if (!bytes)
        return dates;
    text::LineReader reader(*bytes);
    std::string_view line;
    while (reader.next(line)) {
        line = text::cutToMaxLine(text::trimBlanks(line));
        if (store::isFolderLine(line))
            dates.emplace_back(store::splitFolderLine(line).dateText);
        else
            dates.emplace_back(store::splitFileLine(line).dateText);
    }
    return dates;
}

std::string dateOf(const std::vector<std::string>& dates, std::int32_t number)
{
    return number > 0 && static_cast<size_t>(number) < dates.size() ? dates[static_cast<size_t>(number)]
                                                                     : std::string();
}

} // namespace

int listFolder(const CatalogueAccess& catalogue, const std::string& diskId, const std::string& path)
{
    if (!requireDiskFolder(catalogue, diskId))
        return 1;
    auto listing = store::findListingFile(catalogue.dataFolder, diskId);
    if (!listing) {
        std::cerr << "Диск не найден: " << diskId << '\n';
        return 1;
    }
    auto load = store::loadFileTree(*listing);
    if (load.status != store::ListingStatus::Loaded || !load.tree.root()) {
        std::cerr << "Не удалось прочитать список файлов диска " << diskId << '\n';
        return 1;
    }
    const store::TDiskTreeNode* folder = load.tree.root();
    for (const QString& component : QString::fromStdString(path).split('\\', Qt::SkipEmptyParts)) {
        folder = childNamed(*folder, component);
        if (!folder) {
            std::cerr << "Папка не найдена: " << path << '\n';
            return 1;
        }
    }

    auto dates = storedDates(*listing);
    for (const auto& child : folder->children) {
        std::string name = printable(child->name);
        if (child->info.Kind == store::kArchiveFolder)
            name += '|';
        std::cout << "D\t" << child->info.Number << '\t' << name << '\t' << child->info.Size << '\t'
                  << dateOf(dates, child->info.Number) << '\n';
    }
    const auto& range = folder->info.FileRange;
    for (std::int32_t i = range.first; i <= range.last; ++i) {
        const auto& file = load.tree.files[static_cast<size_t>(i)];
        std::cout << "F\t" << file.Number << '\t' << printable(file.Name) << '\t' << file.Size << '\t'
                  << dateOf(dates, file.Number) << '\n';
    }
    return 0;
}

} // namespace verolith::cli
