#pragma once
// Sectors of a medium read straight from a device or an image file. Medium bytes are
// untrusted: every read is checked against the medium's size, and the readers built
// on this class look only at fixed offsets inside a sector they hold whole.

#include <array>
#include <cstdint>
#include <string>

namespace verolith::platform {

constexpr std::size_t kSectorSize = 2048;
using Sector = std::array<std::uint8_t, kSectorSize>;

// Where the 2048 data bytes of each sector lie in the file. Devices and ".iso" images
// hold the data only; the ".bin" of a bin/cue pair, or a raw ".img", holds whole
// 2352-byte sectors: sync and header (16 bytes in mode 1, 24 in mode 2 form 1) before
// the data.
struct SectorLayout {
    std::int64_t stride = static_cast<std::int64_t>(kSectorSize);
    std::int64_t dataOffset = 0;
};

// How a read went: true when every byte came. Otherwise `error` is the errno of the
// failed read, or 0 when the range runs past the medium's end. Each read reports its
// own, so one MediumBlocks is read from any number of threads at once.
struct MediumRead {
    bool done = false;
    int error = 0;
    explicit operator bool() const { return done; }
    // For code that reads on after a failure and, finding nothing, must tell a failing
    // medium from one of an unknown format: whether it was done, the errno of a failed
    // read kept in `failure`.
    [[nodiscard]] bool succeeded(int& failure) const
    {
        if (error != 0)
            failure = error;
        return done;
    }
};

class MediumBlocks {
public:
    // `fd` stays owned by the caller.
    MediumBlocks(int fd, std::int64_t size, SectorLayout layout = {}) : fd_(fd), size_(size), layout_(layout) {}

    int fd() const { return fd_; }
    std::int64_t size() const { return size_; }
    const SectorLayout& layout() const { return layout_; }
    std::int64_t sectorCount() const { return size_ / layout_.stride; }
    // The data bytes of all sectors, as a drive would read them.
    std::int64_t dataSize() const { return sectorCount() * static_cast<std::int64_t>(kSectorSize); }
    // The whole sector.
    [[nodiscard]] MediumRead readSector(std::int64_t sector, Sector& out) const;
    // Exactly n data bytes from the offset in the data space, across sectors.
    [[nodiscard]] MediumRead readData(std::int64_t offset, std::uint8_t* out, std::size_t n) const;
    // Exactly n bytes at the offset in the file itself.
    [[nodiscard]] MediumRead readAt(std::int64_t offset, std::uint8_t* out, std::size_t n) const;

private:
    int fd_;
    std::int64_t size_;
    SectorLayout layout_;
};

// Little-endian fields of a sector, as ECMA-167 and FAT store them.
inline std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
           | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The serial Windows derives from a volume descriptor: the bytes summed in four lanes
// (byte i goes to lane i mod 4, each lane an 8-bit sum that wraps). The lanes make the
// serial high to low as 0, 1, 2, 3 for ISO 9660 on NT systems, and as 3, 2, 1, 0 for UDF.
enum class LaneOrder { FirstHigh, FirstLow };
std::uint32_t laneSumSerial(const Sector& descriptor, LaneOrder order);

// Label text as the catalogue stores it, from UCS-2 big-endian or Windows-1251 bytes:
// cut at the first NUL, trailing blanks dropped.
std::string labelFromUcs2BigEndian(const std::uint8_t* bytes, std::size_t characters);
std::string labelFromCp1251(const std::uint8_t* bytes, std::size_t length);

} // namespace verolith::platform
