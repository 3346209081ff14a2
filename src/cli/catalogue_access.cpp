/*
 * Builds the CatalogueAccess that every command receives, and reads the catalogue through it
 * without taking a lock. catalogueAt settles the program folder, either from --home or from the
 * platform layout, and derives the data folder from it. readDiskList checks that folder and loads
 * the disk list. requireDiskFolder builds on readDiskList to find one disk's folder. The text
 * helpers convert names between the typed or printed form and the stored catalogue form, so
 * lookups compare stored text and messages show the printed form.
 */
#include "cli/catalogue_access.h"

#include "store/catalogue_location.h"
#include "store/disk_id.h"
#include "text/catalogue_name.h"
#include "text/printed_name.h"

#include <iostream>

namespace verolith::cli {

CatalogueAccess catalogueAt(const std::optional<std::filesystem::path>& home)
{
    CatalogueAccess c;
    if (home) {
        c.programFolder = *home;
        c.homeKind = platform::HomeKind::Given;
    } else {
        const platform::ProgramLayout layout = platform::currentLayout();
        c.programFolder = layout.home;
        c.homeKind = layout.kind;
    }
    // An empty program folder, which an installed program without a user home folder gives, leaves
    // the data folder empty as well; main reports this before any action runs.
    if (!c.programFolder.empty())
        c.dataFolder = store::dataFolderOf(c.programFolder);
    return c;
}

std::optional<store::DiskList> readDiskList(const CatalogueAccess& catalogue, std::string& error)
{
    std::error_code ec;
    // The error_code overload keeps a missing or unreachable folder from throwing; both cases are
    // reported as a catalogue that was not found.
    if (!std::filesystem::is_directory(catalogue.dataFolder, ec)) {
        error = "Каталог не найден: " + printableArgument(catalogue.dataFolder.native());
        return std::nullopt;
    }
    store::DiskList list;
    // Any load status other than Loaded counts as one read failure, whatever its cause, and the
    // message names the disk list file.
    if (store::readDiskList(catalogue.dataFolder, list).status != store::LoadStatus::Loaded) {
        error = "Не удалось прочитать " + printableArgument((catalogue.dataFolder / store::kDiskListFileName).native());
        return std::nullopt;
    }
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
    // The typed id is converted to its stored form first, so an id typed in the printed form still
    // matches the stored one.
    const store::TCDInfo* disk = store::findDiskById(*list, storedArgument(diskId));
    // A disk found in the list may still yield no folder from diskFolderPath; that case and an
    // unknown id give the same message.
    auto folder = disk ? store::diskFolderPath(catalogue.dataFolder, disk->DiskId) : std::nullopt;
    if (!folder)
        std::cerr << "Диск не найден: " << printableArgument(diskId) << '\n';
    return folder;
}

std::string printable(std::string_view stored) { return text::printedText(stored); }

// The typed text is decoded to the stored form and then printed again, so the message shows it the
// way the catalogue would print it.
std::string printableArgument(std::string_view typed) { return printable(storedArgument(typed)); }

std::string storedArgument(std::string_view typed) { return text::toCatalogueName(text::fromPrintedText(typed)); }

} // namespace verolith::cli
