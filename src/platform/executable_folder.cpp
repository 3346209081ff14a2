/*
 * Reads the /proc/self/exe link for the program's folder, falling back to the current working
 * folder.
 */
#include "platform/executable_folder.h"

namespace verolith::platform {

std::filesystem::path executableFolder()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec);
    return exe.parent_path();
}

} // namespace verolith::platform
