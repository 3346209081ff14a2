// verolith-cli report: the report wizard's data selection and writers.

#include "cli/search_command.h"

#include "search/html_report.h"
#include "search/report_files.h"
#include "search/text_report.h"
#include "store/settings.h"

#include <iostream>
#include <memory>

namespace verolith::cli {

namespace {

// CLI11 fills these through the shared pointer in addReportCommand. sizeUnit, dateFormat and
// separator stay empty unless they are given, so the settings' values stand.
struct ReportOptions {
    SearchOptions search;
    std::string format;
    std::string out;
    std::string title = "Отчёт по дискам";
    std::string comment;
    bool noSize = false;
    std::optional<std::string> sizeUnit;
    bool noDate = false;
    std::optional<std::string> dateFormat;
    std::optional<std::string> separator;
};

// The settings' report parameters with the columns the settings tick, then the options.
store::TReportParam reportParameters(const CatalogueAccess& catalogue, const ReportOptions& o)
{
    store::Settings settings = store::initSettings(catalogue.programFolder, catalogue.dataFolder, {});
    store::TReportParam p = settings.report;
    // A date column that the settings leave off, or that --no-date drops, is marked by an empty
    // date format. A given --date-format replaces the format only when --no-date is absent.
    if (!settings.isOn(store::kReportColumnData) || o.noDate)
        p.dateFormat.clear();
    if (o.dateFormat && !o.noDate)
        p.dateFormat = storedText(*o.dateFormat);
    if (!settings.isOn(store::kReportColumnSize) || o.noSize)
        p.sizeUnit = -1;
    if (o.sizeUnit && !o.noSize)
        p.sizeUnit = *o.sizeUnit == "b" ? 0 : *o.sizeUnit == "kb" ? 1 : 2;
    if (o.separator) {
        std::string stored = storedText(*o.separator);
        // Only the first byte of the converted text is used. A separator that converts to nothing
        // falls back to '~'.
        p.separator = stored.empty() ? '~' : stored.front();
    }
    return p;
}

int writeReport(const CatalogueAccess& catalogue, const ReportOptions& o)
{
    int status = 0;
    auto prepared = prepareSearch(catalogue, o.search, status);
    if (!prepared)
        return status;
    const std::filesystem::path file(o.out);
    // The file is checked before the search runs, so an unwritable path fails without searching;
    // the write itself can still fail later.
    if (!search::canCreateFile(file)) {
        std::cerr << "Ошибка создания файла! " << printableArgument(o.out) << '\n';
        return 1;
    }
    const store::TReportParam param = reportParameters(catalogue, o);
    search::SearchRun run = runSearch(catalogue, *prepared, search::SearchMode::Report);
    bool written;
    if (o.format == "html") {
        search::ReportTexts texts{QString::fromStdString(o.title), QString::fromStdString(o.comment)};
        written = search::writeHtmlReport(file, run.results, param, texts, prepared->list);
    } else {
        search::TextReportLayout layout{param.separator, param.dateFormat, param.sizeUnit, 80};
        written = search::writeTextReport(file, run.results, layout, prepared->list);
    }
    if (!written) {
        std::cerr << "Ошибка создания файла! " << printableArgument(o.out) << '\n';
        return 1;
    }
    return 0;
}

} // namespace

void addReportCommand(CLI::App& app, CommandContext& context)
{
    auto o = std::make_shared<ReportOptions>();
    auto* report =
        app.add_subcommand("report", "write an HTML or text report of the files found (no criterion needed)");
    report->add_option("--format", o->format, "html or txt")->required()->check(CLI::IsMember({"html", "txt"}));
    report->add_option("--out", o->out, "the report file")->required();
    addSearchOptions(*report, o->search);
    report->add_option("--title", o->title, "title of an HTML report");
    report->add_option("--comment", o->comment, "comment of an HTML report");
    auto* noSize = report->add_flag("--no-size", o->noSize, "no size column");
    report->add_option("--size-unit", o->sizeUnit, "unit of the size column")
        ->check(CLI::IsMember({"b", "kb", "mb"}))
        ->excludes(noSize);
    auto* noDate = report->add_flag("--no-date", o->noDate, "no date column");
    report->add_option("--date-format", o->dateFormat, "format of the date column, e.g. dd.mm.yyyy")->excludes(noDate);
    report->add_option("--separator", o->separator, "rule character of a text report");
    // The callback only records the action. The report is written later, when the context runs
    // that action with the catalogue, and the captured shared pointer keeps the options alive
    // until then.
    report->callback([&context, o] { context.action = [o](const CatalogueAccess& c) { return writeReport(c, *o); }; });
}

} // namespace verolith::cli
