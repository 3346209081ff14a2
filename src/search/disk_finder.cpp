/*
 * Finds the next disk of the shown list by a piece of its name or its stored description. Disks
 * are tried in a wrap-around order that starts after the selected disk. findInCDDescription also
 * searches the shown description (memo) after the caret before it tries the other disks, and
 * before the caret after them. Each disk's description comes from a reader that the caller passes
 * in.
 */
#include "search/disk_finder.h"

#include "search/descriptions.h"
#include "text/codepage.h"

#include <algorithm>

namespace verolith::search {

std::vector<std::size_t> diskTrialOrder(std::size_t count, std::optional<std::size_t> selected)
{
    std::vector<std::size_t> order;
    // A selection out of range counts as none. For example, count 5 with selected 2 gives 3, 4, 0,
    // 1, and with no selection gives 0 to 4.
    if (!selected || *selected >= count) {
        for (std::size_t k = 0; k < count; ++k)
            order.push_back(k);
        return order;
    }
    for (std::size_t k = *selected + 1; k < count; ++k)
        order.push_back(k);
    for (std::size_t k = 0; k < *selected; ++k)
        order.push_back(k);
    return order;
}

std::optional<std::size_t> findInName(const std::vector<const store::TCDInfo*>& rows,
                                      std::optional<std::size_t> selected, std::string_view text)
{
    // An empty text is found at position 0 of every name, so the first disk tried matches.
    const std::string wanted = text::toLowerCp1251(text);
    for (std::size_t k : diskTrialOrder(rows.size(), selected))
        if (text::toLowerCp1251(rows[k]->Name).find(wanted) != std::string::npos)
            return k;
    return std::nullopt;
}

DescriptionFind findInCDDescription(const std::vector<const store::TCDInfo*>& rows, std::optional<std::size_t> selected,
                                    std::string_view memo, std::size_t caret, std::string_view text,
                                    const DescriptionReader& readDescription)
{
    const std::string lowerMemo = text::toLowerCp1251(memo);
    const std::string wanted = text::toLowerCp1251(text);
    DescriptionFind found;
    if (wanted.empty())
        return found;

    // After the caret, the character at the caret skipped.
    if (caret + 1 <= lowerMemo.size()) {
        size_t hit = lowerMemo.find(wanted, caret + 1);
        if (hit != std::string::npos) {
            found.inMemo = TextSelection{hit, wanted.size()};
            return found;
        }
    }
    // The other disks' descriptions go through streamHasText, which trims the text and reads zero
    // bytes as blanks.
    for (std::size_t k : diskTrialOrder(rows.size(), selected))
        if (streamHasText(readDescription(*rows[k]), text)) {
            found.disk = k;
            return found;
        }
    // Before the caret, the character just before it left out.
    if (caret >= 1) {
        // A hit must lie wholly before caret-1, and min keeps the prefix inside the memo. Because
        // that prefix starts the memo, the first occurrence in the whole memo is the same hit.
        std::string_view before = std::string_view(lowerMemo).substr(0, std::min(caret - 1, lowerMemo.size()));
        if (before.find(wanted) != std::string_view::npos)
            found.inMemo = TextSelection{lowerMemo.find(wanted), wanted.size()};
    }
    return found;
}

} // namespace verolith::search
