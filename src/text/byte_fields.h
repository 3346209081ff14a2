#pragma once
// Fixed-width unsigned numbers at a position of a byte buffer, under one of two
// policies for a field that runs past the end of the bytes read:
//
// - short_as_zeros (archive headers): the missing bytes read as zero, as a fixed-size
//   read into a cleared buffer would. The archive readers decide on the zeros, which is
//   how damaged archives have always been listed.
// - short_as_failure (pictures, EXIF, executables): the field gives nothing, so parsers
//   that follow offsets taken from the file itself never use what was not read.

#include <cstdint>
#include <optional>
#include <string_view>

namespace verolith::text {

inline bool fitsIn(std::string_view data, std::uint64_t pos, std::uint64_t size)
{
    return pos <= data.size() && size <= data.size() - pos;
}

namespace detail {

// `width` bytes (at most 8) from `pos`, each byte past the end taken as zero.
inline std::uint64_t assemble(std::string_view data, std::uint64_t pos, unsigned width, bool bigEndian)
{
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        std::uint64_t at = pos + (bigEndian ? i : width - 1 - i);
        value = (value << 8) | (at < data.size() ? static_cast<unsigned char>(data[at]) : 0u);
    }
    return value;
}

} // namespace detail

namespace short_as_zeros {

// Little-endian, `width` bytes of at most 8.
inline std::uint64_t unsignedAt(std::string_view data, std::uint64_t pos, unsigned width)
{
    return detail::assemble(data, pos, width, false);
}

inline std::uint8_t u8At(std::string_view b, std::uint64_t o) { return static_cast<std::uint8_t>(unsignedAt(b, o, 1)); }
inline std::uint16_t u16At(std::string_view b, std::uint64_t o)
{
    return static_cast<std::uint16_t>(unsignedAt(b, o, 2));
}
inline std::uint32_t u32At(std::string_view b, std::uint64_t o)
{
    return static_cast<std::uint32_t>(unsignedAt(b, o, 4));
}
inline std::uint64_t u64At(std::string_view b, std::uint64_t o) { return unsignedAt(b, o, 8); }

} // namespace short_as_zeros

namespace short_as_failure {

using text::fitsIn;

// `size` bytes of at most 4, little- or big-endian.
inline std::optional<std::uint32_t> unsignedAt(std::string_view data, std::uint64_t pos, unsigned size, bool bigEndian)
{
    if (!fitsIn(data, pos, size))
        return std::nullopt;
    return static_cast<std::uint32_t>(detail::assemble(data, pos, size, bigEndian));
}

inline std::optional<std::uint8_t> byteAt(std::string_view data, std::uint64_t pos)
{
    if (!fitsIn(data, pos, 1))
        return std::nullopt;
    return static_cast<std::uint8_t>(data[pos]);
}

inline std::optional<std::uint16_t> le16At(std::string_view data, std::uint64_t pos)
{
    auto v = unsignedAt(data, pos, 2, false);
    return v ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*v)) : std::nullopt;
}

inline std::optional<std::uint16_t> be16At(std::string_view data, std::uint64_t pos)
{
    auto v = unsignedAt(data, pos, 2, true);
    return v ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*v)) : std::nullopt;
}

inline std::optional<std::uint32_t> le32At(std::string_view data, std::uint64_t pos)
{
    return unsignedAt(data, pos, 4, false);
}

inline std::optional<std::uint32_t> be32At(std::string_view data, std::uint64_t pos)
{
    return unsignedAt(data, pos, 4, true);
}

} // namespace short_as_failure

} // namespace verolith::text
