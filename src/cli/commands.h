#pragma once
// The commands of verolith-cli. Each prints to standard output and returns the exit
// status: 0 done, 1 an error (already reported on standard error).

#include "cli/catalogue_access.h"

#include <optional>
#include <string>

namespace verolith::cli {

int listDisks(const CatalogueAccess& catalogue, const std::optional<std::string>& group);
int listGroups(const CatalogueAccess& catalogue);
int listFolder(const CatalogueAccess& catalogue, const std::string& diskId, const std::string& path);

} // namespace verolith::cli
