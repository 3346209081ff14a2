// verolith-cli: the catalogue engine on the command line, on the same program folder
// as the desktop program.

#include "cli/commands.h"

#include <CLI/CLI.hpp>

#include <clocale>

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    CLI::App app{"Verolith: the disk catalogue on the command line"};
    app.require_subcommand(1);

    std::optional<std::string> home;
    app.add_option("--home", home,
                   "program folder holding Verolith.ini and the catalogue folder data "
                   "(default: the folder of this program)");

    auto* disks = app.add_subcommand("disks", "list the catalogued disks in disk-list order");
    std::optional<std::string> group;
    disks->add_option("--group", group, "only the disks of this group");

    auto* groups = app.add_subcommand("groups", "list the disk groups");

    auto* ls = app.add_subcommand("ls", "list the folders and files of one folder of a disk");
    std::string diskId, path;
    ls->add_option("DISK", diskId, "disk id")->required();
    ls->add_option("PATH", path, "catalogue path such as \\docs\\pack.zip| (default: the root)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }

    auto catalogue = verolith::cli::catalogueAt(home ? std::optional<std::filesystem::path>(*home) : std::nullopt);
    if (*disks)
        return verolith::cli::listDisks(catalogue, group);
    if (*groups)
        return verolith::cli::listGroups(catalogue);
    return verolith::cli::listFolder(catalogue, diskId, path);
}
