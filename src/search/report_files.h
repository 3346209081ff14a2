#pragma once
// Choosing and creating the report file.

#include <filesystem>
#include <string_view>

namespace verolith::search {

// folder/base+ext when no file of the folder is named base...ext; otherwise
// folder/base+n+ext for the smallest n from 1 that does not exist. Empty when the
// folder is empty.
std::filesystem::path uniqueFileName(const std::filesystem::path& folder, std::string_view base, std::string_view ext);

// Creates the file's missing folders, then creates (or empties) the file itself.
[[nodiscard]] bool canCreateFile(const std::filesystem::path& file);

} // namespace verolith::search
