// verolith-cli find-disk: the disk finder over the whole disk list.

#include "cli/search_command.h"

#include "search/disk_finder.h"
#include "store/disk_info.h"

#include <iostream>
#include <memory>

namespace verolith::cli {

namespace {

// Runs either the name finder or the description finder over every disk in disk-list order. It
// prints the id and name of the disk it finds, separated by a tab; when nothing is found it prints
// a message and returns 1.
int findDisk(const CatalogueAccess& catalogue, const std::string& text, bool inDescription)
{
    std::string error;
    auto list = readDiskList(catalogue, error);
    if (!list) {
        std::cerr << error << '\n';
        return 1;
    }
    std::vector<const store::TCDInfo*> rows;
    for (const auto& disk : list->disks)
        rows.push_back(disk.get());
    // The query goes through storedText before either finder sees it.
    const std::string wanted = storedText(text);
    std::optional<std::size_t> found;
    if (inDescription) {
        // Descriptions are read by disk id from the data folder, only when the finder asks for a
        // disk's description.
        auto read = [&](const store::TCDInfo& disk) {
            return store::readDiskDescription(catalogue.dataFolder, disk.DiskId);
        };
        found = search::findInCDDescription(rows, std::nullopt, {}, 0, wanted, read).disk;
    } else {
        found = search::findInName(rows, std::nullopt, wanted);
    }
    if (!found) {
        // The two finders have always worded this differently.
        std::cerr << (inDescription ? "По Вашему запросу ничего не найдено!\n"
                                    : "По Вашему запросу ничего не найдено\n");
        return 1;
    }
    // found is an index into rows, which holds the disks in the same order as list->disks.
    std::cout << printable(rows[*found]->DiskId) << '\t' << printable(rows[*found]->Name) << '\n';
    return 0;
}

} // namespace

void addFindDiskCommand(CLI::App& app, CommandContext& context)
{
    // text and description live in shared cells, so the action that runs after parsing still sees
    // the parsed values.
    auto text = std::make_shared<std::string>();
    auto description = std::make_shared<bool>(false);
    auto* find = app.add_subcommand("find-disk", "the first disk whose name (or description) holds the text");
    find->add_flag("--description", *description, "search the disk descriptions instead of the names");
    find->add_option("TEXT", *text, "text to find")->required();
    find->callback([&context, text, description] {
        context.action = [text, description](const CatalogueAccess& c) { return findDisk(c, *text, *description); };
    });
}

} // namespace verolith::cli
