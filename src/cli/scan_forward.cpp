// verolith-cli scan: the scan runs in kScanProgram beside this program, given the
// same command line. Only that program loads the libraries a scan reads files with.

#include "cli/commands.h"
#include "platform/executable_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace verolith::cli {

void addScanCommands(CLI::App& app, CommandContext& context)
{
    auto* cmd = app.add_subcommand("scan", kScanDescription);
    // Everything after "scan", "--help" included, is the scan program's to read.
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

} // namespace verolith::cli
