#pragma once

#include <filesystem>

namespace verolith::platform {

// The folder of the running program; the program's settings and catalogue live in it.
std::filesystem::path executableFolder();

} // namespace verolith::platform
