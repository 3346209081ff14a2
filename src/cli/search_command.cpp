/*
 * Turns the search options into a PreparedSearch and runs it, for the search and report commands
 * alike. prepareSearch converts the option texts to the stored Windows-1251 form, parses the
 * dates, reads the disk list and resolves --group and --disk. It then keeps the disks that both
 * selections admit, loading their description indexes only when the description criterion is used.
 * runSearch searches those disks, using the name index when it is allowed and present.
 * searchAndPrint streams each result through a ResultPrinter and flushes the printer at the end.
 */
#include "cli/search_command.h"

#include "cli/result_printer.h"
#include "index/name_index.h"
#include "search/disk_search.h"
#include "store/disk_id.h"
#include "store/indexed_container.h"
#include "store/path_case.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "text/datetime.h"

#include <iostream>
#include <memory>

namespace verolith::cli {

namespace {

// Status 2 is returned for a bad date and for a search with no criterion; every other failure
// returns 1.
constexpr int kUsageError = 2;

std::optional<std::int32_t> groupNumberNamed(const store::DiskList& list, const std::string& name)
{
    const std::string wanted = storedArgument(name);
    // Group names are compared in stored form, with the argument converted by storedArgument and
    // each group's name by currentStoredForm. The first group that matches wins.
    for (const auto& g : list.groups)
        if (text::currentStoredForm(g.name) == wanted)
            return g.number;
    return std::nullopt;
}

std::optional<double> dateOption(const std::optional<std::string>& value, bool& bad)
{
    if (!value)
        return std::nullopt;
    auto date = text::parseDateTime(*value);
    if (!date) {
        std::cerr << "Неверная дата: " << printableArgument(*value) << " (ожидается дд.мм.гггг [ч:мм[:сс]])\n";
        // Only a flag is set here, so that a bad --from and a bad --to are both reported before
        // the check that follows them.
        bad = true;
    }
    return date;
}

std::optional<std::string> storedOption(const std::optional<std::string>& value)
{
    return value ? std::optional<std::string>(storedText(*value)) : std::nullopt;
}

// The description index read from its file, or built in memory from the container:
// the command line never writes into the catalogue.
void loadDescriptionIndex(const std::filesystem::path& dataFolder, store::TCDInfo& disk)
{
    auto folder = store::diskFolderPath(dataFolder, disk.DiskId);
    if (!folder)
        return;
    // The container is found regardless of case. When the disk folder or the container is missing,
    // DescrIndex is left unchanged and the disk is still searched.
    auto container = store::findEntryIgnoringCase(*folder, "descr.fld");
    if (!container)
        return;
    disk.DescrIndex = store::readIndexOf(*container);
}

} // namespace

std::string storedText(const std::string& utf8) { return text::toCp1251(QString::fromUtf8(utf8)); }

void addSearchOptions(CLI::App& command, SearchOptions& o)
{
    command.add_option("--disk", o.disks, "search this disk (by id); repeatable (default: all disks)");
    command.add_option("--group", o.group, "search the disks of this group");
    command.add_option("--mask", o.mask, "file masks as typed in the search dialog, e.g. '*.mp3;*.wav'");
    command.add_option("--min-kb", o.minKilobytes, "at least this many kilobytes")->check(CLI::Range(1, 999999999));
    command.add_option("--max-kb", o.maxKilobytes, "at most this many kilobytes")->check(CLI::Range(1, 999999999));
    command.add_option("--from", o.from, "modified at or after dd.mm.yyyy [h:mm[:ss]]");
    command.add_option("--to", o.to, "modified at or before dd.mm.yyyy [h:mm[:ss]]");
    command.add_option("--type", o.type, "text in the file type name");
    command.add_option("--text", o.text, "text in the stored descriptions");
    command.add_flag("--no-index", o.noIndex, "read every listing even where the name index could answer");
}

std::optional<PreparedSearch> prepareSearch(const CatalogueAccess& catalogue, const SearchOptions& o, int& status)
{
    bool badDate = false;
    search::CriteriaInput input;
    input.maskText = storedOption(o.mask);
    input.minKilobytes = o.minKilobytes;
    input.maxKilobytes = o.maxKilobytes;
    input.firstDate = dateOption(o.from, badDate);
    input.lastDate = dateOption(o.to, badDate);
    input.typeText = storedOption(o.type);
    input.descriptionText = storedOption(o.text);
    if (badDate) {
        status = kUsageError;
        return std::nullopt;
    }

    std::string error;
    auto list = readDiskList(catalogue, error);
    if (!list) {
        std::cerr << error << '\n';
        status = 1;
        return std::nullopt;
    }
    // The disks are filled in later, and useIndex is the opposite of --no-index.
    PreparedSearch prepared{std::move(*list), {}, search::convertCondition(input), !o.noIndex};
    std::int32_t group = store::kAllDisksGroup;
    if (o.group) {
        auto number = groupNumberNamed(prepared.list, *o.group);
        if (!number) {
            std::cerr << "Группа не найдена: " << printableArgument(*o.group) << '\n';
            status = 1;
            return std::nullopt;
        }
        group = *number;
    }
    std::vector<std::string> named;
    // Every --disk id must exist. The first unknown id ends the command with status 1, before any
    // disk is chosen.
    for (const auto& id : o.disks) {
        named.push_back(storedArgument(id));
        if (!store::findDiskById(prepared.list, named.back())) {
            std::cerr << "Диск не найден: " << printableArgument(id) << '\n';
            status = 1;
            return std::nullopt;
        }
    }
    for (const auto& disk : prepared.list.disks) {
        // Without --disk every disk is named. A disk must also pass isGroupMember for the chosen
        // group, which is kAllDisksGroup when --group is absent.
        bool chosen = named.empty() || std::find(named.begin(), named.end(), disk->DiskId) != named.end();
        if (chosen && store::isGroupMember(*disk, group)) {
            if (prepared.query.used(search::kDescriptionCriterion))
                loadDescriptionIndex(catalogue.dataFolder, *disk);
            // The pointers point into prepared.list, which the same PreparedSearch holds.
            prepared.disks.push_back(disk.get());
        }
    }
    return prepared;
}

search::SearchRun runSearch(const CatalogueAccess& catalogue, PreparedSearch& prepared, search::SearchMode mode,
                            const search::FoundFileSink& sink)
{
    search::TypeNameLookup typeNames;
    search::SearchEnvironment env{catalogue.dataFolder, prepared.list, typeNames};
    // A missing or damaged index is no error: the listings answer.
    const std::unique_ptr<index::NameIndex> names =
        prepared.useIndex ? index::NameIndex::open(catalogue.dataFolder) : nullptr;
    // A null pointer, from --no-index or from an index that could not be opened, leaves the search
    // to the listings.
    env.names = names.get();
    return search::searchDisks(env, prepared.disks, prepared.query, mode, {}, sink);
}

namespace {

int searchAndPrint(const CatalogueAccess& catalogue, const SearchOptions& options, bool json)
{
    int status = 0;
    auto prepared = prepareSearch(catalogue, options, status);
    if (!prepared)
        return status;
    // Unlike the report, which needs no criterion, a search without one stops with status 2.
    if (!search::anyCriterionUsed(prepared->query)) {
        std::cerr << "Не заданы критерии поиска!\n";
        return kUsageError;
    }
    ResultPrinter printer(json);
    const search::SearchRun run = runSearch(catalogue, *prepared, search::SearchMode::Search,
                                            [&printer](const store::TFileInfo& file) { printer.print(file); });
    for (const std::string& id : run.unreadDisks)
        std::cerr << "Не прочитан список файлов диска " << printable(id) << '\n';
    // When nothing was found, nothing has reached standard output either, because print writes
    // only whole pieces of at least kPiece bytes.
    if (printer.printed() == 0) {
        std::cerr << "По Вашему запросу ничего не найдено!\n";
        return 1;
    }
    // This writes the last partial piece, which print did not flush.
    printer.flush();
    return 0;
}

} // namespace

void addSearchCommands(CLI::App& app, CommandContext& context)
{
    auto options = std::make_shared<SearchOptions>();
    auto* search = app.add_subcommand("search", "search files over the catalogued disks");
    addSearchOptions(*search, *options);
    auto json = std::make_shared<bool>(false);
    addJsonFlag(*search, *json);
    search->callback([&context, options, json] {
        context.action = [options, json](const CatalogueAccess& c) { return searchAndPrint(c, *options, *json); };
    });
    addReportCommand(app, context);
    addFindDiskCommand(app, context);
    addIndexCommand(app, context);
}

} // namespace verolith::cli
