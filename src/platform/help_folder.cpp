/*
 * Builds the help folder path from the program's own folder.
 */
#include "platform/help_folder.h"

#include "platform/executable_folder.h"

namespace verolith::platform {

std::filesystem::path helpFolder() { return executableFolder() / "help"; }

} // namespace verolith::platform
