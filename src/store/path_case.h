#pragma once
// Catalogue files are named without regard to case (catalogues made on Windows hold
// "Files.Lst", "files.lst" or "FILES.LST"); on Linux the name has to be looked for.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace verolith::store {

// folder / name when it exists as spelt; otherwise the entry of the folder whose
// name equals it with the letters A to Z folded (the first such name in byte order,
// so the choice does not depend on the directory's order). Nothing when none exists.
[[nodiscard]] std::optional<std::filesystem::path> findEntryIgnoringCase(const std::filesystem::path& folder,
                                                                         std::string_view name);

// The same choice among names offered one by one (a disc image's folder): the wanted
// name as spelt, else the first in byte order equal to it with A to Z folded.
class NameIgnoringCase {
public:
    explicit NameIgnoringCase(std::string_view wanted) : wanted_(wanted) {}
    void offer(std::string_view name);
    const std::optional<std::string>& chosen() const { return chosen_; }

private:
    std::string wanted_;
    std::optional<std::string> chosen_;
    bool exact_ = false;
};

} // namespace verolith::store
