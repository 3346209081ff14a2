#pragma once
// One pass over a listing line that finds what a search needs of it: where it ends,
// where its first field ends and whether it is a folder line. Sixteen bytes at a time
// where the processor has SSE2: a listing of a million lines is read in one go.

#include "text/fields.h"

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace verolith::store {

struct LineScan {
    size_t end;       // position of the CR or LF that ends the line; size at the end
    size_t firstStar; // position of the first "*" before the end; end when none
    bool folder;      // a backslash before the end
};

inline LineScan scanListingLine(const char* data, size_t size, size_t from)
{
    LineScan s{size, size, false};
    size_t i = from;
    bool starFound = false;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    const __m128i star = _mm_set1_epi8('*'), backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const unsigned ends = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
        // Only the bytes before the line's end count.
        const unsigned before = ends ? (1u << __builtin_ctz(ends)) - 1 : 0xFFFFu;
        const unsigned stars = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, star))) & before;
        if (!starFound && stars) {
            starFound = true;
            s.firstStar = i + static_cast<size_t>(__builtin_ctz(stars));
        }
        if (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, backslash))) & before)
            s.folder = true;
        if (ends) {
            s.end = i + static_cast<size_t>(__builtin_ctz(ends));
            if (!starFound)
                s.firstStar = s.end;
            return s;
        }
    }
#endif
    for (; i < size; ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n')
            break;
        if (c == '*' && !starFound) {
            starFound = true;
            s.firstStar = i;
        } else if (c == '\\') {
            s.folder = true;
        }
    }
    s.end = i;
    if (!starFound)
        s.firstStar = i;
    return s;
}

// One line of a listing held whole in memory, as the search reads it: trimmed of
// blanks, its name the text before the first "*".
struct ListingLine {
    std::string_view text;
    std::string_view name;
    bool folder = false;
    size_t next = 0; // where the following line starts
};

inline ListingLine readListingLine(const char* data, size_t size, size_t pos)
{
    const LineScan scan = scanListingLine(data, size, pos);
    ListingLine l;
    l.text = std::string_view(data + pos, scan.end - pos);
    l.name = l.text.substr(0, scan.firstStar - pos);
    l.folder = scan.folder;
    l.next = scan.end + 1;
    if (scan.end < size && data[scan.end] == '\r' && l.next < size && data[l.next] == '\n')
        ++l.next;
    if (l.next > size)
        l.next = size;
    // Most lines have nothing to trim.
    if (!l.text.empty()
        && (static_cast<unsigned char>(l.text.front()) <= ' ' || static_cast<unsigned char>(l.text.back()) <= ' ')) {
        l.text = text::trimBlanks(l.text);
        l.name = l.text.substr(0, l.text.find('*') == std::string_view::npos ? l.text.size() : l.text.find('*'));
        l.folder = l.text.find('\\') != std::string_view::npos;
    }
    return l;
}

} // namespace verolith::store
