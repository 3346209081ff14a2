#pragma once
// The search options shared by "search" and "report", and the run they describe.

#include "cli/catalogue_access.h"
#include "cli/commands.h"
#include "search/search_run.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace verolith::cli {

struct SearchOptions {
    std::vector<std::string> disks;
    std::optional<std::string> group;
    std::optional<std::string> mask;
    std::optional<std::int32_t> minKilobytes;
    std::optional<std::int32_t> maxKilobytes;
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::optional<std::string> type;
    std::optional<std::string> text;
    bool noIndex = false;
};

void addSearchOptions(CLI::App& command, SearchOptions& options);

// The catalogue, the disks to search in disk-list order, and the criteria.
struct PreparedSearch {
    store::DiskList list;
    std::vector<const store::TCDInfo*> disks;
    search::SearchQuery query;
    bool useIndex = true;
};

// Nothing, with the message printed and the exit status set, when the catalogue, a
// disk, the group or a date cannot be had.
std::optional<PreparedSearch> prepareSearch(const CatalogueAccess& catalogue, const SearchOptions& options,
                                            int& status);

// With a sink the results go to it instead of into the run (see search::searchDisks).
search::SearchRun runSearch(const CatalogueAccess& catalogue, PreparedSearch& prepared, search::SearchMode mode,
                            const search::FoundFileSink& sink = {});

// Registered by addSearchCommands beside "search".
void addReportCommand(CLI::App& app, CommandContext& context);
void addFindDiskCommand(CLI::App& app, CommandContext& context);
void addIndexCommand(CLI::App& app, CommandContext& context);

// UTF-8 text from the command line as stored Windows-1251 text.
std::string storedText(const std::string& utf8);

} // namespace verolith::cli
