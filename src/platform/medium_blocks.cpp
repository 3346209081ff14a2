/*
 * Bounded reads over a file descriptor in a given sector layout, plus helpers that turn sector
 * bytes into serials and label text. readAt does the raw positioned reads. readSector and readData
 * map sector numbers or data-space offsets onto file offsets through the layout's stride and data
 * offset. Because reads use pread and keep no file position, calls do not depend on one another's
 * order.
 */
#include "platform/medium_blocks.h"

#include "text/catalogue_name.h"
#include "text/codepage.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace verolith::platform {
namespace {

std::string labelText(QString label)
{
    // Everything from the first NUL on is dropped before blanks are trimmed, so blanks just before
    // a NUL are trimmed as well.
    if (auto nul = label.indexOf(QChar(0)); nul >= 0)
        label.truncate(nul);
    while (!label.isEmpty() && label.back() == QChar(' '))
        label.chop(1);
    return text::toCatalogueText(label);
}

} // namespace

MediumRead MediumBlocks::readAt(std::int64_t offset, std::uint8_t* out, std::size_t n) const
{
    // A range that runs past the end fails with error 0 before any byte is read.
    if (offset < 0 || static_cast<std::int64_t>(n) > size_ - offset)
        return {};
    std::size_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(fd_, out + done, n - done, offset + static_cast<std::int64_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        // A zero-byte read before all n bytes arrived is reported as EIO. Only EINTR is retried.
        if (got <= 0)
            return {false, got < 0 ? errno : EIO};
        done += static_cast<std::size_t>(got);
    }
    return {true, 0};
}

MediumRead MediumBlocks::readSector(std::int64_t sector, Sector& out) const
{
    if (sector < 0 || sector >= sectorCount())
        return {};
    return readAt(sector * layout_.stride + layout_.dataOffset, out.data(), out.size());
}

MediumRead MediumBlocks::readData(std::int64_t offset, std::uint8_t* out, std::size_t n) const
{
    constexpr auto sectorSize = static_cast<std::int64_t>(kSectorSize);
    if (offset < 0 || static_cast<std::int64_t>(n) > dataSize() - offset)
        return {};
    if (layout_.stride == sectorSize && layout_.dataOffset == 0)
        return readAt(offset, out, n);
    while (n > 0) {
        // For example, with stride 2352, data offset 16 and offset 3000, within is 952. The piece
        // is then at most 1096 bytes, read at file offset 2352 + 16 + 952 = 3320.
        const std::int64_t within = offset % sectorSize;
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::int64_t>(sectorSize - within, static_cast<std::int64_t>(n)));
        if (const MediumRead read =
                readAt(offset / sectorSize * layout_.stride + layout_.dataOffset + within, out, piece);
            !read)
            return read;
        out += piece;
        offset += static_cast<std::int64_t>(piece);
        n -= piece;
    }
    return {true, 0};
}

std::uint32_t laneSumSerial(const Sector& descriptor, LaneOrder order)
{
    std::uint8_t lane[4] = {0, 0, 0, 0};
    // Byte i adds to lane i mod 4 with 8-bit wraparound, so lane 0 sums bytes 0, 4, 8 and so on.
    for (std::size_t i = 0; i < descriptor.size(); ++i)
        lane[i % 4] = static_cast<std::uint8_t>(lane[i % 4] + descriptor[i]);
    if (order == LaneOrder::FirstHigh)
        return static_cast<std::uint32_t>(lane[0]) << 24 | static_cast<std::uint32_t>(lane[1]) << 16
               | static_cast<std::uint32_t>(lane[2]) << 8 | lane[3];
    return static_cast<std::uint32_t>(lane[3]) << 24 | static_cast<std::uint32_t>(lane[2]) << 16
           | static_cast<std::uint32_t>(lane[1]) << 8 | lane[0];
}

std::string labelFromUcs2BigEndian(const std::uint8_t* bytes, std::size_t characters)
{
    QString label;
    for (std::size_t i = 0; i < characters; ++i)
        label.append(QChar(static_cast<char16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1])));
    return labelText(label);
}

std::string labelFromCp1251(const std::uint8_t* bytes, std::size_t length)
{
    return labelText(text::fromCp1251(std::string_view(reinterpret_cast<const char*>(bytes), length)));
}

} // namespace verolith::platform
