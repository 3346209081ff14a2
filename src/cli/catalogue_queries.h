#pragma once
// The read-only catalogue commands: disks, groups, ls. With `json` each line is one
// JSON object (cli/output_record.h).

#include "cli/catalogue_access.h"

#include <optional>
#include <string>

namespace verolith::cli {

int listDisks(const CatalogueAccess& catalogue, const std::optional<std::string>& group, bool json);
int listGroups(const CatalogueAccess& catalogue, bool json);
int listFolder(const CatalogueAccess& catalogue, const std::string& diskId, const std::string& path, bool json);

} // namespace verolith::cli
