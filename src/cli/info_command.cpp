// "info": which catalogue the command line works on, and why that one.

#include "cli/commands.h"

#include <iostream>

namespace verolith::cli {

namespace {

// Gives the word printed after chosen-by for each way of choosing the home folder; a value outside
// the switch prints an empty word.
const char* chosenBy(platform::HomeKind kind)
{
    switch (kind) {
    case platform::HomeKind::OwnFolder: return "executable-folder";
    case platform::HomeKind::Installed: return "installed";
    case platform::HomeKind::Given: return "--home";
    }
    return "";
}

int printInfo(const CatalogueAccess& catalogue)
{
    // Both paths go through printableArgument, so control characters in a folder name are printed
    // in the printed form rather than sent to the terminal as they are.
    std::cout << "home\t" << printableArgument(catalogue.programFolder.native()) << '\n'
              << "data\t" << printableArgument(catalogue.dataFolder.native()) << '\n'
              << "chosen-by\t" << chosenBy(catalogue.homeKind) << '\n';
    return 0;
}

} // namespace

void addInfoCommand(CLI::App& app, CommandContext& context)
{
    auto* info = app.add_subcommand(
        "info", "print the folder holding Verolith.ini, verolith.log and the catalogue, the data folder, "
                "and what chose them (executable-folder, installed or --home)");
    // printInfo takes a CatalogueAccess and returns the status, so it can be stored directly as
    // the action.
    info->callback([&context] { context.action = printInfo; });
}

} // namespace verolith::cli
