// verolith-cli duplicates: files that are on the catalogued disks more than once.

#include "cli/commands.h"
#include "cli/disk_argument.h"
#include "cli/output_record.h"
#include "dups/duplicate_search.h"

#include <iostream>
#include <memory>
#include <unordered_map>

namespace verolith::cli {

namespace {

// Holds the parsed options until the action runs. by is limited to the three names the IsMember
// check accepts, and minSize defaults to 1 byte.
struct DuplicatesOptions {
    std::int64_t minSize = 1;
    std::string by = "name-size";
    std::vector<std::string> disks;
    bool json = false;
};

// A file prints as its folder path and its name joined by a backslash.
std::string entryPath(const store::TFileInfo& f) { return f.Path + "\\" + f.Name; }

int printDuplicates(const CatalogueAccess& catalogue, const DuplicatesOptions& o)
{
    std::string error;
    auto list = readDiskList(catalogue, error);
    if (!list) {
        std::cerr << error << '\n';
        return 1;
    }
    std::vector<const store::TCDInfo*> disks;
    // Each typed disk is resolved by id or by name. The first one that fails ends the command with
    // status 1, after diskNamed has printed why.
    for (const std::string& typed : o.disks) {
        const store::TCDInfo* disk = diskNamed(*list, typed);
        if (!disk)
            return 1;
        disks.push_back(disk);
    }
    // With no DISK arguments, every disk is searched, in disk-list order.
    if (o.disks.empty())
        for (const auto& disk : list->disks)
            disks.push_back(disk.get());

    dups::DuplicateQuery query;
    query.minSize = o.minSize;
    // Any value other than hash or size-date maps to NameSize, the default key.
    query.by = o.by == "hash"        ? dups::DuplicateKey::Hash
               : o.by == "size-date" ? dups::DuplicateKey::SizeDate
                                     : dups::DuplicateKey::NameSize;
    const dups::DuplicateRun run = dups::findDuplicates(catalogue.dataFolder, disks, query);
    for (const std::string& id : run.unreadableDisks)
        std::cerr << "Не удалось прочитать список файлов диска " << printable(id) << '\n';

    // Maps each disk id to its name for output; the pointers point into list, which stays alive
    // until printing is done. names.at needs every entry's DiskId to belong to one of the searched
    // disks.
    std::unordered_map<std::string, const std::string*> names;
    for (const store::TCDInfo* disk : disks)
        names.emplace(disk->DiskId, &disk->Name);
    std::string out;
    std::int64_t wasted = 0;
    for (size_t g = 0; g < run.groups.size(); ++g) {
        const dups::DuplicateGroup& group = run.groups[g];
        wasted += group.wasted();
        // Text output heads each group with its copy count, its size and its wasted bytes. In JSON
        // each record carries its group number instead, counted from 1, so the third group is
        // group 3.
        if (!o.json)
            out += "Группа " + std::to_string(g + 1) + ": копий " + std::to_string(group.entries.size()) + " по "
                   + std::to_string(group.size) + " байт, лишних " + std::to_string(group.wasted()) + " байт\n";
        for (const store::TFileInfo& f : group.entries) {
            OutputRecord record(out, o.json);
            if (o.json)
                record.number("group", static_cast<std::int64_t>(g + 1));
            record.text("disk", *names.at(f.DiskId)).text("path", entryPath(f)).number("size", f.Size);
            record.end();
        }
        // Once the buffer grows past 1 << 20 = 1048576 bytes it is written out and cleared, which
        // bounds memory use while keeping each write large.
        if (out.size() > (1 << 20)) {
            std::cout << out;
            out.clear();
        }
    }
    std::cout << out;
    // The totals line is printed only as text, so JSON output stays one object per line.
    if (!o.json)
        std::cout << "Групп: " << run.groups.size() << ", лишних байт: " << wasted << '\n';
    // Duplicates are still printed when some disks' file lists could not be read, but the exit
    // status is then 1.
    return run.unreadableDisks.empty() ? 0 : 1;
}

} // namespace

void addDuplicatesCommand(CLI::App& app, CommandContext& context)
{
    auto options = std::make_shared<DuplicatesOptions>();
    auto* command = app.add_subcommand("duplicates", "files that are on the catalogued disks more than once, "
                                                     "largest wasted space first");
    command->add_option("--min-size", options->minSize, "leave out files smaller than this many bytes (default 1)")
        ->check(CLI::Range(std::int64_t{0}, INT64_MAX));
    command
        ->add_option("--by", options->by,
                     "what makes files the same: name-size (default), size-date, or hash (the content hash "
                     "where the scan stored one, else name and size)")
        ->check(CLI::IsMember({"name-size", "size-date", "hash"}));
    command->add_option("DISK", options->disks, "only these disks (id or name; default: all disks)");
    addJsonFlag(*command, options->json);
    command->callback([&context, options] {
        context.action = [options](const CatalogueAccess& c) { return printDuplicates(c, *options); };
    });
}

} // namespace verolith::cli
