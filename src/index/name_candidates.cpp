/*
 * Narrows a search over one indexed section down to listing lines and read ranges. fittingNames
 * reads only the name blocks whose filters admit a required text, tests each name there and
 * numbers the ones that fit; linesOfNames turns those numbers into line numbers through the folder
 * entries; candidateReads turns the lines into byte starts and read sizes in the listing.
 * foldersMayHold asks the same question of the folder lines. The later steps need the lines part,
 * and each expects the ascending output of the step before.
 */
#include "index/name_candidates.h"

#include "index/text_search.h"
#include "text/byte_scan.h"
#include "text/codepage.h"

#include <algorithm>

namespace verolith::index {

namespace {

// Starts of the names that fit, in the order of the names.
void fittingStarts(std::string_view names, const NameQuery& query, std::vector<std::uint32_t>& starts)
{
    // Only the starts this call appends are sorted below; starts already in the vector are left as
    // they are.
    const size_t from = starts.size();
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
        return;
    }
    for (const std::string& required : query.requiredTexts) {
        for (size_t at = findText(names, required, 0); at != std::string_view::npos;) {
            // The match is widened to its whole line: back to the byte after the previous newline,
            // or to the start of the run.
            const size_t before = names.rfind('\n', at);
            const size_t start = before == std::string_view::npos ? 0 : before + 1;
            const size_t end = at + text::findByte(names.substr(at), '\n');
            test(start, end);
            // The search resumes past the end of the matched line, so one text tests each line at
            // most once.
            at = end < names.size() ? findText(names, required, end + 1) : std::string_view::npos;
        }
    }
    // Matches of different texts interleave and can hit the same line twice, so the appended
    // starts are put back in name order without duplicates; a single text already finds them in
    // order.
    if (query.requiredTexts.size() > 1) {
        std::sort(starts.begin() + static_cast<std::ptrdiff_t>(from), starts.end());
        starts.erase(std::unique(starts.begin() + static_cast<std::ptrdiff_t>(from), starts.end()), starts.end());
    }
}

bool blockMayHold(const IndexSection& s, std::size_t block, const std::vector<std::string>& texts)
{
    // A block's filter can only rule a text out, so a block is read when any required text may be
    // in it, and always when none is required.
    if (texts.empty())
        return true;
    for (const std::string& t : texts)
        if (filterMayHold(s.filterOf(block), t))
            return true;
    return false;
}

} // namespace

std::optional<std::vector<std::uint32_t>> fittingNames(const NameIndex& index, SectionRead& read,
                                                       const NameQuery& query)
{
    const IndexSection& s = read.section;
    std::vector<std::uint32_t> numbers;
    std::vector<std::uint32_t> starts;
    const std::size_t blocks = s.blocks.size();
    for (std::size_t first = 0; first < blocks;) {
        if (!blockMayHold(s, first, query.requiredTexts)) {
            ++first;
            continue;
        }
        // A run of blocks to read at once.
        std::size_t last = first;
        // Consecutive admitted blocks are joined so that each run costs one read and one pass of
        // checksum checks.
        while (last + 1 < blocks && blockMayHold(s, last + 1, query.requiredTexts))
            ++last;
        const auto names = index.readNames(read, first, last);
        if (!names)
            return std::nullopt;
        starts.clear();
        fittingStarts(*names, query, starts);
        // Each start's number: the block's first name's, plus the names before it there.
        const std::uint32_t runStart = s.blockStart(first);
        std::size_t block = first;
        std::size_t counted = 0; // names counted up to here within the block
        std::uint32_t number = s.blocks[first].firstName;
        for (std::uint32_t start : starts) {
            // Starts are relative to the run; a start at or past a block's end belongs to a later
            // block, whose own firstName restarts the count. Example: a block with firstName 10
            // holding "a\nbb\nccc\n" and a first start of 5 has two newlines before it, so its
            // number is 12.
            while (block < last && s.blocks[block].namesEnd - runStart <= start) {
                ++block;
                counted = s.blocks[block - 1].namesEnd - runStart;
                number = s.blocks[block].firstName;
            }
            number += static_cast<std::uint32_t>(text::countByte(names->data() + counted, start - counted, '\n'));
            counted = start;
            // A number beyond the section's names means the names disagree with the block table.
            if (number >= s.nameCount())
                return std::nullopt;
            numbers.push_back(number);
        }
        first = last + 1;
    }
    return numbers;
}

std::optional<std::vector<std::uint32_t>> linesOfNames(const IndexSection& section,
                                                       const std::vector<std::uint32_t>& names)
{
    std::vector<std::uint32_t> lines;
    lines.reserve(names.size());
    const auto& entries = section.entries;
    size_t e = 0;
    for (std::uint32_t n : names) {
        while (e + 1 < entries.size() && entries[e + 1].firstName <= n)
            ++e;
        // Only the closing entry, whose firstName is the section's name count, is left; reaching
        // it means n is none of the section's names.
        if (e + 1 >= entries.size())
            return std::nullopt;
        // The entries were checked: the names of a folder fill the lines up to the next.
        lines.push_back(entries[e].line + 1 + (n - entries[e].firstName));
    }
    return lines;
}

std::vector<CandidateRead> candidateReads(const IndexSection& section, const std::vector<std::uint32_t>& lines,
                                          std::uint32_t joinGap, std::uint32_t most, std::uint32_t fallback)
{
    // Where each candidate line starts and ends in the listing, from the folder's first
    // file line on.
    std::vector<CandidateRead> reads(lines.size(), CandidateRead{kUnknownStart, fallback});
    std::vector<std::uint64_t> ends(lines.size());
    const auto& entries = section.entries;
    size_t e = 0;
    std::uint64_t pos = entries.empty() ? kUnknownStart : entries[0].filesOffset;
    std::uint32_t line = 1;
    for (size_t k = 0; k < lines.size(); ++k) {
        // Moving into the candidate's folder restarts the walk at that folder's first file line,
        // whose offset the entry gives, so a long line in an earlier folder no longer hides
        // positions.
        while (e + 1 < entries.size() && entries[e + 1].line < lines[k]) {
            ++e;
            pos = entries[e].filesOffset;
            line = entries[e].line + 1;
        }
        // Lengths are added line by line from the last known position; a kLongLine leaves every
        // later line of the same folder unknown.
        for (; line < lines[k] && pos != kUnknownStart; ++line)
            pos = section.lengths[line - 1] == kLongLine ? kUnknownStart : pos + section.lengths[line - 1];
        line = lines[k];
        const std::uint8_t length = section.lengths[line - 1];
        reads[k].start = pos;
        ends[k] = pos == kUnknownStart || length == kLongLine ? kUnknownStart : pos + length;
    }
    // From the last candidate back: each read reaches as far as its neighbours' allow.
    std::uint64_t reach = kUnknownStart; // where a read from the next candidate ends
    // Walking backward lets each candidate take over the reach of the one after it when that one
    // starts no more than joinGap bytes past its end. Example: start 100, end 140, next start 150
    // with reach 201, joinGap 16, most 4096 give a size of 101.
    for (size_t k = lines.size(); k-- > 0;) {
        if (ends[k] == kUnknownStart) {
            reach = kUnknownStart;
            continue;
        }
        const std::uint64_t start = reads[k].start;
        const bool joins = k + 1 < lines.size() && reach != kUnknownStart && reads[k + 1].start >= ends[k]
                           && reads[k + 1].start - ends[k] <= joinGap;
        reach = joins ? reach : ends[k] + 1;
        // The size is capped at `most` but never falls below the line and the byte after it; a
        // candidate with an unknown end keeps `fallback` and no read joins across it.
        reads[k].size = static_cast<std::uint32_t>(
            std::max<std::uint64_t>(std::min<std::uint64_t>(reach - start, most), ends[k] + 1 - start));
    }
    return reads;
}

bool foldersMayHold(const IndexSection& section, const std::vector<std::string>& texts)
{
    if (texts.empty())
        return true;
    // A text holding "\\" may span several folder names of a path, which the folder lines cannot
    // rule out, so it counts as a possible match.
    for (const std::string& t : texts)
        if (t.find('\\') != std::string::npos)
            return true;
    if (std::none_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return filterMayHold(section.folderFilter, t); }))
        return false;
    // Without the lines part only the filter has answered, and its yes is only a maybe.
    if (!section.linesRead)
        return true;
    // The folder lines are lowered as CP1251, the same folding the texts carry, before they are
    // searched.
    std::string folded(section.folders.size(), '\0');
    text::lowerCp1251Into(section.folders, folded.data());
    for (const std::string& t : texts)
        if (findText(folded, t, 0) != std::string_view::npos)
            return true;
    return false;
}

} // namespace verolith::index
