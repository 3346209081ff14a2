#pragma once
// The commands of verolith-cli. Each group of commands registers its subcommands on
// the application; the chosen one leaves its action in the context, which runs after
// the whole command line has been parsed (so "--home" is known by then). An action
// prints to standard output and returns the exit status: 0 done, 1 an error already
// reported on standard error (commands may define further statuses).

#include "cli/catalogue_access.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace verolith::cli {

struct CommandContext {
    std::optional<std::string> home;
    std::function<int(const CatalogueAccess&)> action;
    // The command line as given, for a command that hands itself to another program.
    std::vector<char*> arguments;
};

// "--json" on a command that can print JSON lines.
void addJsonFlag(CLI::App& command, bool& json);

void addCatalogueCommands(CLI::App& app, CommandContext& context); // disks, groups, ls
// scan and verify, the commands that read media: in verolith-cli they hand the command
// line to kScanProgram, which alone links the archive, picture and desktop-bus
// libraries, so that every other command starts without loading them.
void addMediumCommands(CLI::App& app, CommandContext& context); // scan, verify
// The scan program's own two, which addMediumCommands adds there.
void addScanCommand(CLI::App& app, CommandContext& context);
void addVerifyCommand(CLI::App& app, CommandContext& context);
inline constexpr char kScanProgram[] = "verolith-cli-scan";
inline constexpr char kScanDescription[] =
    "scan a folder, a disc or a disc image into the catalogue and print its disk id";
inline constexpr char kVerifyDescription[] =
    "compare a medium with its catalogue: missing, changed, unreadable and new entries; "
    "exit status 0 only when everything matches, 3 when something differs";
void addSearchCommands(CLI::App& app, CommandContext& context);        // search, report, find-disk
void addShowCommands(CLI::App& app, CommandContext& context);          // show
void addInfoCommand(CLI::App& app, CommandContext& context);           // info
void addUserCatalogueCommands(CLI::App& app, CommandContext& context); // catalogue, catalogue ls
void addDuplicatesCommand(CLI::App& app, CommandContext& context);     // duplicates

} // namespace verolith::cli
