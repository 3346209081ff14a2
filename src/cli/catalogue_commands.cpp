/*
 * Registers the disks, groups and ls subcommands. Each option value lives in a shared_ptr cell
 * that both the parser and the callbacks capture. The cells must outlive parsing, because a
 * callback only stores an action in the context and that action runs after parsing ends. One json
 * cell is shared by all three commands; main requires exactly one subcommand, so only one command
 * reads it.
 */
#include "cli/catalogue_queries.h"
#include "cli/commands.h"

#include <memory>

namespace verolith::cli {

// Binds --json to the caller's bool, so that bool must stay alive until the chosen action has run.
void addJsonFlag(CLI::App& command, bool& json) { command.add_flag("--json", json, "one JSON object per line"); }

void addCatalogueCommands(CLI::App& app, CommandContext& context)
{
    auto group = std::make_shared<std::optional<std::string>>();
    auto json = std::make_shared<bool>(false);
    auto* disks = app.add_subcommand("disks", "list the catalogued disks in disk-list order");
    disks->add_option("--group", *group, "only the disks of this group");
    addJsonFlag(*disks, *json);
    // The callback fires during parsing and only stores the action, because the catalogue is not
    // known yet: --home may come later on the command line.
    disks->callback([&context, group, json] {
        context.action = [group, json](const CatalogueAccess& c) { return listDisks(c, *group, *json); };
    });

    auto* groups = app.add_subcommand("groups", "list the disk groups");
    addJsonFlag(*groups, *json);
    groups->callback(
        [&context, json] { context.action = [json](const CatalogueAccess& c) { return listGroups(c, *json); }; });

    // An empty path gives no components in folder_query.cpp, so ls without PATH lists the root
    // folder.
    auto diskId = std::make_shared<std::string>();
    auto path = std::make_shared<std::string>();
    auto* ls = app.add_subcommand("ls", "list the folders and files of one folder of a disk");
    ls->add_option("DISK", *diskId, "disk id")->required();
    ls->add_option("PATH", *path,
                   "catalogue path such as \\docs\\pack.zip| (default: the root); names as ls prints them");
    addJsonFlag(*ls, *json);
    ls->callback([&context, diskId, path, json] {
        context.action = [diskId, path, json](const CatalogueAccess& c) {
            return listFolder(c, *diskId, *path, *json);
        };
    });
}

} // namespace verolith::cli
