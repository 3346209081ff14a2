#include "index/name_candidates.h"

#include "index/text_search.h"
#include "text/byte_scan.h"
#include "text/codepage.h"

#include <algorithm>

namespace verolith::index {

namespace {

// Starts of the names that fit, in the order of the names.
std::vector<std::uint32_t> fittingNames(std::string_view names, const NameQuery& query)
{
    std::vector<std::uint32_t> starts;
    auto test = [&](size_t start, size_t end) {
        if (query.fits(names.substr(start, end - start)))
            starts.push_back(static_cast<std::uint32_t>(start));
    };
    if (query.requiredTexts.empty()) {
        for (size_t start = 0; start < names.size();) {
            const size_t end = start + text::findByte(names.substr(start), '\n');
            test(start, end);
            start = end + 1;
        }
        return starts;
    }
    for (const std::string& required : query.requiredTexts) {
        for (size_t at = findText(names, required, 0); at != std::string_view::npos;) {
            const size_t before = names.rfind('\n', at);
            const size_t start = before == std::string_view::npos ? 0 : before + 1;
            const size_t end = at + text::findByte(names.substr(at), '\n');
            test(start, end);
            at = end < names.size() ? findText(names, required, end + 1) : std::string_view::npos;
        }
    }
    if (query.requiredTexts.size() > 1) {
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    }
    return starts;
}

} // namespace

std::optional<std::vector<std::uint32_t>> candidateLines(const IndexSection& section, const NameQuery& query)
{
    const std::vector<std::uint32_t> starts = fittingNames(section.names, query);
    std::vector<std::uint32_t> lines;
    lines.reserve(starts.size());
    const auto& entries = section.entries;
    size_t e = 0;
    size_t counted = entries[0].nameOffset; // names counted up to here within entry e
    std::uint32_t ordinal = 0;              // of the name at `counted` within entry e
    for (std::uint32_t start : starts) {
        while (e + 1 < entries.size() && entries[e + 1].nameOffset <= start) {
            ++e;
            counted = entries[e].nameOffset;
            ordinal = 0;
        }
        ordinal += static_cast<std::uint32_t>(text::countByte(section.names.data() + counted, start - counted, '\n'));
        counted = start;
        const std::uint64_t line = std::uint64_t{entries[e].line} + 1 + ordinal;
        if (e + 1 >= entries.size() || line >= entries[e + 1].line)
            return std::nullopt;
        lines.push_back(static_cast<std::uint32_t>(line));
    }
    return lines;
}

bool foldersMayHold(const IndexSection& section, const std::vector<std::string>& texts)
{
    if (texts.empty())
        return true;
    for (const std::string& t : texts)
        if (t.find('\\') != std::string::npos)
            return true;
    std::string folded(section.folders.size(), '\0');
    text::lowerCp1251Into(section.folders, folded.data());
    for (const std::string& t : texts)
        if (findText(folded, t, 0) != std::string_view::npos)
            return true;
    return false;
}

} // namespace verolith::index
