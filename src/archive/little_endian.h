#pragma once
// Little-endian numbers out of header bytes. Reads past the end give 0, so that a
// short header reads as zero-filled, as a fixed-size read into a cleared buffer would.

#include <cstdint>
#include <string_view>

namespace verolith::archive {

inline std::uint64_t readLittleEndian(std::string_view bytes, size_t offset, size_t width)
{
    std::uint64_t value = 0;
    for (size_t i = width; i-- > 0;) {
        size_t at = offset + i;
        value = (value << 8) | (at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u);
    }
    return value;
}

inline std::uint8_t u8At(std::string_view b, size_t o) { return static_cast<std::uint8_t>(readLittleEndian(b, o, 1)); }
inline std::uint16_t u16At(std::string_view b, size_t o) { return static_cast<std::uint16_t>(readLittleEndian(b, o, 2)); }
inline std::uint32_t u32At(std::string_view b, size_t o) { return static_cast<std::uint32_t>(readLittleEndian(b, o, 4)); }
inline std::uint64_t u64At(std::string_view b, size_t o) { return readLittleEndian(b, o, 8); }

} // namespace verolith::archive
