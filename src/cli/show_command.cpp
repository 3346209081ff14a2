// verolith-cli show DISK NUMBER: what a scan stored for one entry of a disk.

#include "cli/commands.h"

#include "store/indexed_container.h"
#include "store/path_case.h"
#include "text/codepage.h"

#include <iostream>
#include <memory>

namespace verolith::cli {
namespace {

// Prints every entry of the file number in one container; text entries with their
// text, binary ones (thumbnails, icons) with their size.
void showEntries(const std::filesystem::path& diskFolder, const char* containerName, std::int32_t number,
                 bool text)
{
    auto container = store::findEntryIgnoringCase(diskFolder, containerName);
    if (!container)
        return;
    store::TSortArray index = store::readIndexOf(*container);
    for (const std::string& name : store::ListEntryNames(index, *container, std::to_string(number) + "_*")) {
        std::string data;
        if (!store::ReadEntry(index, *container, name, data))
            continue;
        std::cout << containerName << '\t' << printable(name);
        if (text) {
            std::string shown = text::fromCp1251(data).toStdString();
            std::cout << '\n' << shown;
            if (!shown.empty() && shown.back() != '\n')
                std::cout << '\n';
        } else {
            std::cout << '\t' << data.size() << " байт\n";
        }
    }
}

int showEntry(const CatalogueAccess& catalogue, const std::string& diskId, std::int32_t number)
{
    auto folder = requireDiskFolder(catalogue, diskId);
    if (!folder)
        return 1;
    showEntries(*folder, "descr.fld", number, true);
    showEntries(*folder, "ico.fld", number, false);
    return 0;
}

} // namespace

void addShowCommands(CLI::App& app, CommandContext& context)
{
    auto diskId = std::make_shared<std::string>();
    auto number = std::make_shared<std::int32_t>(0);
    auto* show = app.add_subcommand("show", "the descriptions, thumbnails and icons stored for one entry");
    show->add_option("DISK", *diskId, "disk id")->required();
    show->add_option("NUMBER", *number, "file number (as ls prints it)")->required()->check(CLI::PositiveNumber);
    show->callback([&context, diskId, number] {
        context.action = [diskId, number](const CatalogueAccess& c) { return showEntry(c, *diskId, *number); };
    });
}

} // namespace verolith::cli
