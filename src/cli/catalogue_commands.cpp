#include "cli/commands.h"
#include "cli/catalogue_queries.h"

#include <memory>

namespace verolith::cli {

void addCatalogueCommands(CLI::App& app, CommandContext& context)
{
    auto group = std::make_shared<std::optional<std::string>>();
    auto* disks = app.add_subcommand("disks", "list the catalogued disks in disk-list order");
    disks->add_option("--group", *group, "only the disks of this group");
    disks->callback([&context, group] {
        context.action = [group](const CatalogueAccess& c) { return listDisks(c, *group); };
    });

    auto* groups = app.add_subcommand("groups", "list the disk groups");
    groups->callback([&context] { context.action = listGroups; });

    auto diskId = std::make_shared<std::string>();
    auto path = std::make_shared<std::string>();
    auto* ls = app.add_subcommand("ls", "list the folders and files of one folder of a disk");
    ls->add_option("DISK", *diskId, "disk id")->required();
    ls->add_option("PATH", *path, "catalogue path such as \\docs\\pack.zip| (default: the root)");
    ls->callback([&context, diskId, path] {
        context.action = [diskId, path](const CatalogueAccess& c) { return listFolder(c, *diskId, *path); };
    });
}

} // namespace verolith::cli
