/*
 * Picks a folder entry, or one of several names offered in turn, by its spelling: the exact name
 * wins, and otherwise the least name in byte order that equals it with A to Z folded.
 */
#include "store/path_case.h"

#include "text/codepage.h"

#include <string>

namespace verolith::store {

void NameIgnoringCase::offer(std::string_view name)
{
    if (exact_)
        return;
    // Once the exact name is seen, it is kept and every later offer is ignored.
    if (name == wanted_)
        exact_ = true;
    else if (!text::equalsIgnoreAsciiCase(name, wanted_) || (chosen_ && name >= *chosen_))
        return;
    chosen_ = std::string(name);
}

std::optional<std::filesystem::path> findEntryIgnoringCase(const std::filesystem::path& folder, std::string_view name)
{
    std::error_code ec;
    std::filesystem::path exact = folder / std::string(name);
    if (std::filesystem::exists(exact, ec))
        return exact;
    NameIgnoringCase match(name);
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        match.offer(it->path().filename().native());
    if (!match.chosen())
        return std::nullopt;
    return folder / *match.chosen();
}

} // namespace verolith::store
