/*
 * Resolves a disk typed on the command line: a match on the id wins outright, and otherwise the
 * stored name must match exactly one disk.
 */
#include "cli/disk_argument.h"

#include "cli/catalogue_access.h"

#include <iostream>

namespace verolith::cli {

const store::TCDInfo* diskNamed(const store::DiskList& list, const std::string& typed)
{
    const std::string stored = storedArgument(typed);
    if (const store::TCDInfo* disk = store::findDiskById(list, stored))
        return disk;
    const store::TCDInfo* found = nullptr;
    for (const auto& disk : list.disks) {
        if (disk->Name != stored)
            continue;
        // A second match on the name stops the search at once with an ambiguity message instead of
        // picking either disk.
        if (found) {
            std::cerr << "Несколько дисков называются " << printableArgument(typed) << ": укажите код диска\n";
            return nullptr;
        }
        found = disk.get();
    }
    if (!found)
        std::cerr << "Диск не найден: " << printableArgument(typed) << '\n';
    return found;
}

} // namespace verolith::cli
