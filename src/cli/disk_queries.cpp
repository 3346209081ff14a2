#include "cli/catalogue_queries.h"

#include "text/catalogue_name.h"

#include <QString>

#include <cstdio>
#include <iostream>

namespace verolith::cli {
namespace {

const store::DiskGroup* groupNamed(const store::DiskList& list, const std::string& name)
{
    QString wanted = QString::fromStdString(name);
    for (const auto& g : list.groups)
        if (text::displayText(g.name) == wanted)
            return &g;
    return nullptr;
}

std::string groupNames(const store::DiskList& list, const store::TCDInfo& disk)
{
    std::string out;
    for (std::int32_t number : disk.Groups) {
        if (number <= 0)
            continue;
        int index = store::findGroupIndex(list, number);
        if (index < 0)
            continue;
        if (!out.empty())
            out += ',';
        out += printable(list.groups[static_cast<size_t>(index)].name);
    }
    return out;
}

} // namespace

int listDisks(const CatalogueAccess& catalogue, const std::optional<std::string>& group)
{
    std::string error;
    auto list = readDiskList(catalogue, error);
    if (!list) {
        std::cerr << error << '\n';
        return 1;
    }
    std::int32_t groupNumber = store::kAllDisksGroup;
    if (group) {
        const auto* g = groupNamed(*list, *group);
        if (!g) {
            std::cerr << "Группа не найдена: " << *group << '\n';
            return 1;
        }
        groupNumber = g->number;
    }
    for (const auto& disk : list->disks) {
        if (!store::isGroupMember(*disk, groupNumber))
            continue;
        std::cout << printable(disk->DiskId) << '\t' << (disk->Kind == store::kFolderKind ? "folder" : "disc")
                  << '\t' << printable(disk->Name) << '\t' << printable(disk->VolLabel) << '\t'
                  << disk->DiskSize << '\t' << disk->FolderCount << '\t' << disk->FileCount << '\t'
                  << groupNames(*list, *disk) << '\n';
    }
    return 0;
}

int listGroups(const CatalogueAccess& catalogue)
{
    std::string error;
    auto list = readDiskList(catalogue, error);
    if (!list) {
        std::cerr << error << '\n';
        return 1;
    }
    for (const auto& g : list->groups)
        std::cout << g.number << '\t' << printable(g.name) << '\n';
    return 0;
}

} // namespace verolith::cli
