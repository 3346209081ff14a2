#include "cli/catalogue_access.h"

#include "platform/executable_folder.h"
#include "store/catalogue_location.h"
#include "store/disk_id.h"
#include "store/disk_order.h"
#include "store/file_io.h"
#include "store/listing_lookup.h"
#include "store/path_case.h"
#include "text/catalogue_name.h"
#include "text/printed_name.h"

#include <iostream>

namespace verolith::cli {

CatalogueAccess catalogueAt(const std::optional<std::filesystem::path>& home)
{
    CatalogueAccess c;
    c.programFolder = home ? *home : platform::executableFolder();
    c.dataFolder = store::dataFolderOf(c.programFolder);
    return c;
}

std::optional<store::DiskList> readDiskList(const CatalogueAccess& catalogue, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(catalogue.dataFolder, ec)) {
        error = "Каталог не найден: " + printableArgument(catalogue.dataFolder.native());
        return std::nullopt;
    }
    store::DiskList list;
    auto file = catalogue.dataFolder / store::kDiskListFileName;
    if (std::filesystem::exists(file, ec)) {
        auto bytes = store::readWholeFile(file);
        if (!bytes) {
            error = "Не удалось прочитать " + printableArgument(file.native());
            return std::nullopt;
        }
        list = store::parseDiskList(*bytes);
    }
    // A scan in progress writes its raw listing under exactly this name.
    std::erase_if(list.disks, [&](const std::unique_ptr<store::TCDInfo>& disk) {
        auto folder = store::diskFolderPath(catalogue.dataFolder, disk->DiskId);
        return !folder || !store::findListingFile(catalogue.dataFolder, disk->DiskId)
               || std::filesystem::exists(*folder / store::kUnfinishedListingName, ec);
    });
    store::sortGroups(list.groups);
    store::sortDiskList(list.disks, list.sortFlag);
    list.loaded = true;
    return list;
}

std::optional<std::filesystem::path> requireDiskFolder(const CatalogueAccess& catalogue, const std::string& diskId)
{
    std::string error;
    auto list = readDiskList(catalogue, error);
    if (!list) {
        std::cerr << error << '\n';
        return std::nullopt;
    }
    const store::TCDInfo* disk = store::findDiskById(*list, storedArgument(diskId));
    auto folder = disk ? store::diskFolderPath(catalogue.dataFolder, disk->DiskId) : std::nullopt;
    if (!folder)
        std::cerr << "Диск не найден: " << printableArgument(diskId) << '\n';
    return folder;
}

std::string printable(std::string_view stored) { return text::printedText(stored); }

std::string printableArgument(std::string_view typed) { return printable(storedArgument(typed)); }

std::string storedArgument(std::string_view typed)
{
    return text::toCatalogueName(text::fromPrintedText(typed));
}

} // namespace verolith::cli
