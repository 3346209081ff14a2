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

// The numbers (0 for the first) of the names that fit, in ascending order, looking
// only at the blocks whose filter admits a required text; nothing when a block needed
// cannot be read or its names disagree with the table (the section is then not to be
// trusted).
std::optional<std::vector<std::uint32_t>> fittingNames(const NameIndex& index, SectionRead& read,
                                                       const NameQuery& query);

// The line numbers of those names; needs the lines part. Nothing when a number lies
// beyond the section's names.
std::optional<std::vector<std::uint32_t>> linesOfNames(const IndexSection& section,
                                                       const std::vector<std::uint32_t>& names);

// Where a candidate line starts in the listing, when the index can tell (not after a
// line too long for it in the same folder).
inline constexpr std::uint64_t kUnknownStart = ~std::uint64_t{0};

struct CandidateRead {
    std::uint64_t start; // or kUnknownStart
    std::uint32_t size;
    friend bool operator==(const CandidateRead&, const CandidateRead&) = default;
};

// Where each candidate line starts, and how many bytes of the listing to read at once
// from there when a read must begin there: the line and the byte after it, and with it
// the lines of the candidates that follow within `joinGap` bytes, up to `most` bytes in
// all (a read costs about what copying some kilobytes costs). `fallback` where the
// index cannot tell the line's end (a line too long for it, or one after it). Needs the
// lines part.
std::vector<CandidateRead> candidateReads(const IndexSection& section, const std::vector<std::uint32_t>& lines,
                                          std::uint32_t joinGap, std::uint32_t most, std::uint32_t fallback);

// False when no folder path of the section can hold any of the texts (folded), so
// that no folder can fit masks that require them: no text crosses a "\\", and none is
// in the folded folder lines. True when there are no texts. Without the lines part
// only the folder filter is asked, and true means "maybe".
[[nodiscard]] bool foldersMayHold(const IndexSection& section, const std::vector<std::string>& texts);

} // namespace verolith::index
