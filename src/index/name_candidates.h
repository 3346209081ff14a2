#pragma once
// The lines of an indexed listing whose names may fit a search: every file line whose
// name fits is among them. The search reads only these lines of the listing (and the
// folders' lines, which the index holds), and tests them there as it tests every line.

#include "index/name_index.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::index {

struct NameQuery {
    // A name that fits holds at least one of these texts (folded); when empty, every
    // name is tried.
    std::vector<std::string> requiredTexts;
    // The test, given the folded name.
    std::function<bool(std::string_view folded)> fits;
};

// Line numbers in ascending order; nothing when the names disagree with the entries
// (the section is then not to be trusted).
std::optional<std::vector<std::uint32_t>> candidateLines(const IndexSection& section, const NameQuery& query);

// False when no folder path of the section can hold any of the texts (folded), so
// that no folder can fit masks that require them: no text crosses a "\\", and none
// is found in the folded folder lines. True when there are no texts.
[[nodiscard]] bool foldersMayHold(const IndexSection& section, const std::vector<std::string>& texts);

} // namespace verolith::index
