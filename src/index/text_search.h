#pragma once
// Finding a text in the index's names: the first and the last byte of the text are
// looked for sixteen positions at a time, and only where both sit is the rest compared.

#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace verolith::index {

// Position of the first occurrence of `text` in `in` at or after `from`; npos when none.
inline size_t findText(std::string_view in, std::string_view text, size_t from)
{
    const size_t n = text.size();
    if (n == 0)
        return from <= in.size() ? from : std::string_view::npos;
    if (from >= in.size() || in.size() - from < n)
        return std::string_view::npos;
    const char* data = in.data();
    const size_t lastStart = in.size() - n; // the last position a match can begin at
    size_t i = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(text.front());
    const __m128i last = _mm_set1_epi8(text.back());
    for (; i + 16 <= lastStart + 1; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + n - 1));
        unsigned hits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (hits) {
            const size_t at = i + static_cast<size_t>(__builtin_ctz(hits));
            if (std::memcmp(data + at + 1, text.data() + 1, n - 1) == 0)
                return at;
            hits &= hits - 1;
        }
    }
#endif
    for (; i <= lastStart; ++i)
        if (data[i] == text.front() && std::memcmp(data + i, text.data(), n) == 0)
            return i;
    return std::string_view::npos;
}

} // namespace verolith::index
