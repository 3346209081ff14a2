#pragma once
// The read-only catalogue commands: disks, groups, ls.

#include "cli/catalogue_access.h"

#include <optional>
#include <string>

namespace verolith::cli {

int listDisks(const CatalogueAccess& catalogue, const std::optional<std::string>& group);
int listGroups(const CatalogueAccess& catalogue);
int listFolder(const CatalogueAccess& catalogue, const std::string& diskId, const std::string& path);

} // namespace verolith::cli
