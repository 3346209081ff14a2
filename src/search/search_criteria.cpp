/*
 * Turns the criteria boxes into a SearchQuery and tests catalogue records against it. A file is
 * checked against the masks first. fileFitsOtherConditions then checks size, date, type and
 * description in that order, and the first failed test ends the check. Folders have their own
 * test, in which size and date can only reject. MatchState carries the query, the type-name
 * lookup, the disk's descriptions and whether a folder match is in force.
 */
#include "search/search_criteria.h"

#include "search/masks.h"
#include "text/codepage.h"
#include "text/fields.h"

namespace verolith::search {

namespace {

void useText(TCondition& c, const std::optional<std::string>& value, bool lowerCase)
{
    if (!value)
        return;
    std::string trimmed(text::trimBlanks(*value));
    // A value of only blanks leaves Used false but still stores the empty text.
    c.Used = !trimmed.empty();
    c.Value = lowerCase ? text::toLowerCp1251(trimmed) : trimmed;
}

template <typename T>
void useValue(TCondition& c, const std::optional<T>& value)
{
    if (!value)
        return;
    c.Used = true;
    c.Value = *value;
}

// Integer division drops the remainder: 2047 bytes is 1 kilobyte, so such a file passes a maximum
// of 1.
std::int64_t kilobytesOf(std::int64_t size) { return size / 1024; }

} // namespace

SearchQuery convertCondition(const CriteriaInput& input)
{
    SearchQuery q;
    useText(q.conditions[kMaskCriterion], input.maskText, false);
    useValue(q.conditions[kMinSizeCriterion], input.minKilobytes);
    useValue(q.conditions[kMaxSizeCriterion], input.maxKilobytes);
    useValue(q.conditions[kFirstDateCriterion], input.firstDate);
    useValue(q.conditions[kLastDateCriterion], input.lastDate);
    useText(q.conditions[kTypeCriterion], input.typeText, true);
    useText(q.conditions[kDescriptionCriterion], input.descriptionText, true);
    // Masks are built from the untrimmed text whenever a mask text was given, even when the
    // criterion ended up unused.
    if (input.maskText)
        q.masks = MaskSet(buildMaskList(*input.maskText));
    return q;
}

bool anyCriterionUsed(const SearchQuery& query)
{
    for (const auto& c : query.conditions)
        if (c.Used)
            return true;
    return false;
}

std::string_view extensionOf(std::string_view name)
{
    if (!hasExtension(name))
        return {};
    // The extension runs from the last dot: "a.tar.gz" gives ".gz".
    return name.substr(name.rfind('.'));
}

bool fileFitsConditions(const store::TFileInfo& file, MatchState& state)
{
    if (state.query.used(kMaskCriterion) && !state.query.masks.fitsAny(file.Name))
        return false;
    return fileFitsOtherConditions(file, state);
}

bool fileFitsOtherConditions(const store::TFileInfo& file, MatchState& state)
{
    const SearchQuery& q = state.query;
    // Both limits are inclusive: a file of exactly the minimum or the maximum kilobytes passes.
    if (q.used(kMinSizeCriterion)
        && kilobytesOf(file.Size) < std::get<std::int32_t>(q.conditions[kMinSizeCriterion].Value))
        return false;
    if (q.used(kMaxSizeCriterion)
        && kilobytesOf(file.Size) > std::get<std::int32_t>(q.conditions[kMaxSizeCriterion].Value))
        return false;
    if (q.used(kFirstDateCriterion) && file.Date < std::get<double>(q.conditions[kFirstDateCriterion].Value))
        return false;
    if (q.used(kLastDateCriterion) && file.Date > std::get<double>(q.conditions[kLastDateCriterion].Value))
        return false;
    if (q.used(kTypeCriterion)) {
        // The type name is lower-cased here and the criterion text was lower-cased in
        // convertCondition, so the substring test ignores letter case.
        std::string type = text::toLowerCp1251(state.typeNames.searchTypeName(extensionOf(file.Name)));
        if (type.find(q.text(kTypeCriterion)) == std::string::npos)
            return false;
    }
    // While a folder match is in force, files are not asked about their description. Otherwise the
    // description answer is the result, as it is the last test.
    if (q.used(kDescriptionCriterion) && !state.folderMatchInForce())
        return state.descriptions.hasText(file.Number, q.text(kDescriptionCriterion));
    return true;
}

bool folderFitsConditions(const store::TFileInfo& folder, MatchState& state)
{
    const SearchQuery& q = state.query;
    bool result = false;
    // The disk root has an empty path and is never tested against the masks.
    if (q.used(kMaskCriterion) && !folder.Path.empty()) {
        result = q.masks.fitsAny(folder.Path);
        if (!result)
            return false;
    }
    // The size and date criteria leave the result as it is: false unless a mask fit.
    for (CriterionIndex i : {kMinSizeCriterion, kMaxSizeCriterion, kFirstDateCriterion, kLastDateCriterion})
        if (q.used(i)) {
            // With no mask used, or the masks not fitting, result is still false here, so any size
            // or date criterion rejects the folder.
            if (!result)
                return false;
        }
    if (q.used(kTypeCriterion)) {
        // Under a folder match the type test passes. Otherwise the folder's lower-cased path must
        // contain the type text.
        result = state.folderMatchInForce()
                 || text::toLowerCp1251(folder.Path).find(q.text(kTypeCriterion)) != std::string::npos;
        if (!result)
            return false;
    }
    if (q.used(kDescriptionCriterion)) {
        // A folder inside a matched folder returns what the earlier tests gave: false when the
        // description is the only criterion used.
        if (state.folderMatchInForce())
            return result;
        return state.descriptions.hasText(folder.Number, q.text(kDescriptionCriterion));
    }
    return result;
}

} // namespace verolith::search
