// verolith-cli index: makes the name index beside the catalogue anew, so that name
// searches read only the lines that may fit. Unchanged disks keep their part of it.

#include "cli/search_command.h"
#include "index/name_index_builder.h"
#include "store/catalogue_lock.h"

#include <iostream>

namespace verolith::cli {

namespace {

int buildNameIndex(const CatalogueAccess& catalogue)
{
    store::LockAttempt attempt = store::tryLockCatalogue(catalogue.dataFolder);
    if (!attempt.lock) {
        std::cerr << store::busyCatalogueMessage(attempt) << '\n';
        return 1;
    }
    std::string error;
    auto list = readDiskList(catalogue, error);
    if (!list) {
        std::cerr << error << '\n';
        return 1;
    }
    index::IndexBuildReport report;
    if (store::WriteError failure = index::writeNameIndex(*attempt.lock, *list, &report)) {
        std::cerr << store::describeWriteError(failure) << '\n';
        return 1;
    }
    std::cout << "Дисков в индексе: " << report.indexedDisks + report.keptDisks << " (заново: " << report.indexedDisks
              << "), записей: " << report.lines << ", байт: " << report.fileSize << '\n';
    return 0;
}

} // namespace

void addIndexCommand(CLI::App& app, CommandContext& context)
{
    auto* cmd = app.add_subcommand("index", "make the name index that speeds up searches by file masks");
    cmd->callback([&context] { context.action = [](const CatalogueAccess& c) { return buildNameIndex(c); }; });
}

} // namespace verolith::cli
