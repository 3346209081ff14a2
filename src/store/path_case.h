#pragma once
// Catalogue files are named without regard to case (catalogues made on Windows hold
// "Files.Lst", "files.lst" or "FILES.LST"); on Linux the name has to be looked for.

#include <filesystem>
#include <optional>
#include <string_view>

namespace verolith::store {

// folder / name when it exists as spelt; otherwise the entry of the folder whose
// name equals it with the letters A to Z folded (the first such name in byte order,
// so the choice does not depend on the directory's order). Nothing when none exists.
[[nodiscard]] std::optional<std::filesystem::path> findEntryIgnoringCase(const std::filesystem::path& folder,
                                                                         std::string_view name);

} // namespace verolith::store
