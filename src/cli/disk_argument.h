#pragma once
// A disk named on the command line by its id or, when no id matches, by its name.

#include "store/disk_list.h"

#include <string>

namespace verolith::cli {

// Nothing, with the reason on standard error, when no disk has that id or name, or
// several have that name.
const store::TCDInfo* diskNamed(const store::DiskList& list, const std::string& typed);

} // namespace verolith::cli
