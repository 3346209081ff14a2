// verolith-cli scan and verify: they run in kScanProgram beside this program, given the
// same command line. Only that program loads the libraries that read media.

#include "cli/commands.h"
#include "platform/executable_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace verolith::cli {

namespace {

void addForwarded(CLI::App& app, CommandContext& context, const char* name, const char* description)
{
    auto* cmd = app.add_subcommand(name, description);
    // Everything after the command's name, "--help" included, is the scan program's to read.
    cmd->prefix_command();
    cmd->set_help_flag();
    cmd->callback([&context] {
        context.action = [&context](const CatalogueAccess&) {
            const std::filesystem::path program = platform::executableFolder() / kScanProgram;
            ::execv(program.c_str(), context.arguments.data());
            std::cerr << "Не удалось запустить " << program.string() << ": " << std::strerror(errno) << '\n';
            return 1;
        };
    });
}

} // namespace

void addMediumCommands(CLI::App& app, CommandContext& context)
{
    addForwarded(app, context, "scan", kScanDescription);
    addForwarded(app, context, "verify", kVerifyDescription);
}

} // namespace verolith::cli
