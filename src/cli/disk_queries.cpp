/*
 * Implements the disks and groups commands. Each reads the disk list afresh, and returns 1 after
 * printing a message when the list cannot be read. Each writes one OutputRecord per row into a
 * buffer that is written to standard output once at the end. A --group filter is first resolved
 * from its name to its number.
 */
#include "cli/catalogue_queries.h"

#include "cli/output_record.h"
#include "text/catalogue_name.h"

#include <iostream>

namespace verolith::cli {
namespace {

const store::DiskGroup* groupNamed(const store::DiskList& list, const std::string& name)
{
    const std::string wanted = storedArgument(name);
    for (const auto& g : list.groups)
        if (text::currentStoredForm(g.name) == wanted)
            return &g;
    return nullptr;
}

std::vector<std::string_view> groupNames(const store::DiskList& list, const store::TCDInfo& disk)
{
    std::vector<std::string_view> names;
    for (std::int32_t number : disk.Groups) {
        // Numbers at or below zero are skipped, and numbers with no group in the list are dropped
        // too, so a disk can show fewer groups than it records.
        if (number <= 0)
            continue;
        int index = store::findGroupIndex(list, number);
        if (index >= 0)
            names.push_back(list.groups[static_cast<size_t>(index)].name);
    }
    return names;
}

} // namespace

int listDisks(const CatalogueAccess& catalogue, const std::optional<std::string>& group, bool json)
{
    std::string error;
    auto list = readDiskList(catalogue, error);
    if (!list) {
        std::cerr << error << '\n';
        return 1;
    }
    // Without --group, the membership test uses kAllDisksGroup as the group number.
    std::int32_t groupNumber = store::kAllDisksGroup;
    if (group) {
        const auto* g = groupNamed(*list, *group);
        if (!g) {
            std::cerr << "Группа не найдена: " << printableArgument(*group) << '\n';
            return 1;
        }
        groupNumber = g->number;
    }
    std::string out;
    for (const auto& disk : list->disks) {
        if (!store::isGroupMember(*disk, groupNumber))
            continue;
        // The kind prints as folder only for kFolderKind; every other kind prints as disc.
        OutputRecord(out, json)
            .text("id", disk->DiskId)
            .word("kind", disk->Kind == store::kFolderKind ? "folder" : "disc")
            .text("name", disk->Name)
            .text("label", disk->VolLabel)
            .number("size", disk->DiskSize)
            .number("folders", disk->FolderCount)
            .number("files", disk->FileCount)
            .texts("groups", groupNames(*list, *disk))
            .end();
    }
    std::cout << out;
    return 0;
}

int listGroups(const CatalogueAccess& catalogue, bool json)
{
    std::string error;
    auto list = readDiskList(catalogue, error);
    if (!list) {
        std::cerr << error << '\n';
        return 1;
    }
    std::string out;
    // Groups print in the list's own order, the sorted order that readDiskList gives.
    for (const auto& g : list->groups)
        OutputRecord(out, json).number("number", g.number).text("name", g.name).end();
    std::cout << out;
    return 0;
}

} // namespace verolith::cli
