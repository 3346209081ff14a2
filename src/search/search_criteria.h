#pragma once
// The seven criteria of the file search and the two tests that apply them: one for
// files, one for folders. A folder that passes its test brings every file below it
// into the result (the walks keep the level of that folder).

#include "search/descriptions.h"
#include "search/masks.h"
#include "search/type_names.h"
#include "store/catalogue_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace verolith::search {

enum CriterionIndex : size_t {
    kMaskCriterion,
    kMinSizeCriterion, // kilobytes
    kMaxSizeCriterion, // kilobytes
    kFirstDateCriterion,
    kLastDateCriterion,
    kTypeCriterion,
    kDescriptionCriterion,
    kCriterionCount
};

struct TCondition {
    bool Used = false;
    // Text (Windows-1251), kilobytes or a date-time.
    std::variant<std::monostate, std::string, std::int32_t, double> Value;
};

using ConditionTable = std::array<TCondition, kCriterionCount>;

// What the criteria boxes hold: a criterion is ticked when it has a value. Texts are
// Windows-1251, as typed.
struct CriteriaInput {
    std::optional<std::string> maskText;
    std::optional<std::int32_t> minKilobytes;
    std::optional<std::int32_t> maxKilobytes;
    std::optional<double> firstDate;
    std::optional<double> lastDate;
    std::optional<std::string> typeText;
    std::optional<std::string> descriptionText;
};

struct SearchQuery {
    ConditionTable conditions;
    MaskSet masks; // built from the mask text as typed
    [[nodiscard]] bool used(CriterionIndex i) const { return conditions[i].Used; }
    const std::string& text(CriterionIndex i) const { return std::get<std::string>(conditions[i].Value); }
};

// Fills the table: the mask text trimmed, type and description texts trimmed and
// lower-cased; a text criterion is in use only when its text is not empty then.
SearchQuery convertCondition(const CriteriaInput& input);
[[nodiscard]] bool anyCriterionUsed(const SearchQuery& query);

// What a walk keeps while it tests the records of one disk.
struct MatchState {
    const SearchQuery& query;
    TypeNameLookup& typeNames;
    const DiskDescriptions& descriptions; // of the current disk
    // Level of the folder whose match is in force; -1 when none. The disk root is 0:
    // its match takes no files untested but waives the description criterion.
    int matchedLevel = -1;
    [[nodiscard]] bool folderMatchInForce() const { return matchedLevel >= 0; }
};

[[nodiscard]] bool fileFitsConditions(const store::TFileInfo& file, MatchState& state);
// fileFitsConditions for a file whose name already fits the masks.
[[nodiscard]] bool fileFitsOtherConditions(const store::TFileInfo& file, MatchState& state);
// The record's Path (the folder's own name included) stands for the folder; empty for
// the disk root. Only the masks, the type and the description can make a folder fit.
[[nodiscard]] bool folderFitsConditions(const store::TFileInfo& folder, MatchState& state);

// The extension of a name with its dot; empty when no "." follows the last "\" or ":".
std::string_view extensionOf(std::string_view name);

} // namespace verolith::search
