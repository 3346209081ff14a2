#pragma once
// Byte searches for the loops that read every line of a listing: inline, sixteen
// bytes at a time where the processor has SSE2, so a short line costs no call.

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace verolith::text {

// Position of the first byte equal to a or b; size when there is none.
inline size_t findEitherByte(const char* data, size_t size, char a, char b)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, wantA), _mm_cmpeq_epi8(chunk, wantB)));
        if (hits != 0)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
    }
#endif
    for (; i < size; ++i)
        if (data[i] == a || data[i] == b)
            return i;
    return size;
}

inline size_t findEitherByte(std::string_view s, char a, char b) { return findEitherByte(s.data(), s.size(), a, b); }

// Position of the first byte equal to c; s.size() when there is none.
inline size_t findByte(std::string_view s, char c) { return findEitherByte(s, c, c); }

inline bool containsByte(std::string_view s, char c) { return findByte(s, c) < s.size(); }

// How many bytes of the range equal c.
inline size_t countByte(const char* data, size_t size, char c)
{
    size_t count = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // Each hit subtracts -1 from its byte lane; the lanes are summed before they can
    // overflow.
    const __m128i want = _mm_set1_epi8(c);
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= size) {
        __m128i lanes = zero;
        for (int step = 0; step < 255 && i + 16 <= size; ++step, i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(chunk, want));
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; i < size; ++i)
        count += data[i] == c;
    return count;
}

} // namespace verolith::text
