#pragma once
// Fixed-width numbers at a position of a byte buffer, little- or big-endian. A field
// that does not lie wholly inside the buffer gives nothing, so header parsers can
// follow offsets taken from the file itself without reading past what was read.

#include <cstdint>
#include <optional>
#include <string_view>

namespace verolith::extract {

inline bool fitsIn(std::string_view data, std::uint64_t pos, std::uint64_t size)
{
    return pos <= data.size() && size <= data.size() - pos;
}

inline std::optional<std::uint8_t> byteAt(std::string_view data, std::uint64_t pos)
{
    if (!fitsIn(data, pos, 1))
        return std::nullopt;
    return static_cast<std::uint8_t>(data[pos]);
}

inline std::optional<std::uint32_t> unsignedAt(std::string_view data, std::uint64_t pos, unsigned size,
                                               bool bigEndian)
{
    if (!fitsIn(data, pos, size))
        return std::nullopt;
    std::uint32_t value = 0;
    for (unsigned i = 0; i < size; ++i) {
        auto byte = static_cast<std::uint8_t>(data[pos + (bigEndian ? i : size - 1 - i)]);
        value = (value << 8) | byte;
    }
    return value;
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

} // namespace verolith::extract
