// verolith-cli show DISK NUMBER: what a scan stored for one entry of a disk.

#include "cli/commands.h"

#include "cli/output_record.h"
#include "store/indexed_container.h"
#include "store/path_case.h"
#include "text/printed_name.h"

#include <iostream>
#include <memory>

namespace verolith::cli {
namespace {

// Every entry of the file number in one container: text entries with their text,
// binary ones (thumbnails, icons) with their size.
void showEntries(std::string& out, const std::filesystem::path& diskFolder, const char* containerName,
                 std::int32_t number, bool text, bool json)
{
    // The container name is matched ignoring letter case. A disk folder without that container
    // prints nothing for it, and this is not an error.
    auto container = store::findEntryIgnoringCase(diskFolder, containerName);
    if (!container)
        return;
    store::TSortArray index = store::readIndexOf(*container);
    // The pattern takes the number and then an underscore. For file 12 it is "12_*", so it matches
    // "12_a" but not "120_a".
    for (const std::string& name : store::listEntryNames(index, *container, std::to_string(number) + "_*")) {
        std::string data;
        // An entry that is listed but cannot be read is skipped without a message.
        if (!store::readEntry(index, *container, name, data))
            continue;
        if (json) {
            OutputRecord record(out, true);
            record.word("container", containerName).text("entry", name);
            if (text)
                record.plainText("text", data);
            else
                record.number("bytes", static_cast<std::int64_t>(data.size()));
            record.end();
            continue;
        }
        out += containerName;
        out += '\t';
        out += printable(name);
        if (text) {
            out += '\n';
            text::appendPrintedPlainText(out, data);
            // This makes each text end in a newline, so the next container line starts on its own
            // line. An empty text adds nothing after the name line.
            if (!data.empty() && out.back() != '\n')
                out += '\n';
        } else {
            out += '\t' + std::to_string(data.size()) + " байт\n";
        }
    }
}

int showEntry(const CatalogueAccess& catalogue, const std::string& diskId, std::int32_t number, bool json)
{
    auto folder = requireDiskFolder(catalogue, diskId);
    if (!folder)
        return 1;
    std::string out;
    // Descriptions come before icons. The whole output is built in one string and written at once.
    showEntries(out, *folder, "descr.fld", number, true, json);
    showEntries(out, *folder, "ico.fld", number, false, json);
    std::cout << out;
    return 0;
}

} // namespace

void addShowCommands(CLI::App& app, CommandContext& context)
{
    // The option targets live in shared pointers because the parser and the deferred action use
    // them after this function returns.
    auto diskId = std::make_shared<std::string>();
    auto number = std::make_shared<std::int32_t>(0);
    auto* show = app.add_subcommand("show", "the descriptions, thumbnails and icons stored for one entry");
    show->add_option("DISK", *diskId, "disk id")->required();
    show->add_option("NUMBER", *number, "file number (as ls prints it)")->required()->check(CLI::PositiveNumber);
    auto json = std::make_shared<bool>(false);
    addJsonFlag(*show, *json);
    // Parsing only records the action. It runs later, once catalogue access is available.
    show->callback([&context, diskId, number, json] {
        context.action = [diskId, number, json](const CatalogueAccess& c) {
            return showEntry(c, *diskId, *number, *json);
        };
    });
}

} // namespace verolith::cli
