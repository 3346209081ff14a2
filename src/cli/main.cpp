// verolith-cli: the catalogue engine on the command line, on the same catalogue as the
// desktop program.

#include "cli/commands.h"

#include <clocale>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // A search prints megabytes: a larger pipe to the next program saves thousands of
    // wake-ups on either side. Nothing happens when standard output is not a pipe.
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    CLI::App app{"Verolith: the disk catalogue on the command line"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "verolith-cli " VEROLITH_VERSION);

    verolith::cli::CommandContext context;
    context.arguments.assign(argv, argv + argc);
    context.arguments.push_back(nullptr);
    app.add_option("--home", context.home,
                   "folder holding Verolith.ini, verolith.log and the catalogue folder data "
                   "(default: the folder of this program; for an installed program "
                   "$XDG_DATA_HOME/Verolith, that is ~/.local/share/Verolith)");

    verolith::cli::addCatalogueCommands(app, context);
    verolith::cli::addMediumCommands(app, context);
    verolith::cli::addSearchCommands(app, context);
    verolith::cli::addShowCommands(app, context);
    verolith::cli::addInfoCommand(app, context);
    verolith::cli::addUserCatalogueCommands(app, context);
    verolith::cli::addDuplicatesCommand(app, context);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }
    if (!context.action)
        return 2;
    auto home = context.home ? std::optional<std::filesystem::path>(*context.home) : std::nullopt;
    const verolith::cli::CatalogueAccess catalogue = verolith::cli::catalogueAt(home);
    if (catalogue.programFolder.empty()) {
        std::cerr << "Не найдена папка пользователя для каталога: задайте HOME или --home\n";
        return 1;
    }
    return context.action(catalogue);
}
