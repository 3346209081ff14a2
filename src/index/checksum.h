#pragma once
// A checksum of the index's bytes fast enough to check on every search: Fletcher's
// two running sums over 64-bit words, two words at a time with SSE2, so that checking
// costs about what reading the bytes costs. A changed, lost or zeroed word, or two
// words swapped, change it. It guards against damage, not against anyone forging an
// index.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace verolith::index {

inline std::uint64_t checksum64(std::string_view bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    // Two lanes of words; the same sums with or without SSE2.
    std::uint64_t sum[2] = {0, 0};
    std::uint64_t sumOfSums[2] = {0, 0};
#if defined(__SSE2__)
    __m128i s1 = _mm_setzero_si128();
    __m128i s2 = _mm_setzero_si128();
    for (; left >= 16; p += 16, left -= 16) {
        s1 = _mm_add_epi64(s1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        s2 = _mm_add_epi64(s2, s1);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sum), s1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sumOfSums), s2);
#else
    for (; left >= 16; p += 16, left -= 16)
        for (int lane = 0; lane < 2; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, p + 8 * lane, 8);
            sum[lane] += word;
            sumOfSums[lane] += sum[lane];
        }
#endif
    std::uint64_t tail = 0; // the last 0 to 15 bytes
    std::memcpy(&tail, p, left < 8 ? left : 8);
    std::uint64_t tail2 = 0;
    if (left > 8)
        std::memcpy(&tail2, p + 8, left - 8);
    constexpr std::uint64_t kPrime = 0x9E3779B185EBCA87ull;
    std::uint64_t h = bytes.size();
    for (std::uint64_t v : {sum[0], sum[1], sumOfSums[0], sumOfSums[1], tail, tail2})
        h = (h ^ v) * kPrime;
    return h ^ (h >> 31);
}

// The checksum of a part of the index made of pieces that lie one after the other.
inline std::uint64_t partsChecksum(std::initializer_list<std::string_view> pieces)
{
    std::uint64_t h = 0;
    for (std::string_view piece : pieces)
        h = h * 31 + checksum64(piece);
    return h;
}

} // namespace verolith::index
