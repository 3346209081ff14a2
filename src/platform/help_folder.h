#pragma once

#include <filesystem>

namespace verolith::platform {

// The folder that holds the help pages: "help" beside the running program. An
// installed program may keep them elsewhere; this is the one place that decides.
std::filesystem::path helpFolder();

} // namespace verolith::platform
