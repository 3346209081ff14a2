/*
 * Finds the end record in the file's tail, follows a ZIP64 locator to the ZIP64 end record when
 * there is one, reads the central directory in one bounded read and maps each member's
 * local-header offset to its sizes, CRC, host byte and attributes. Offsets are moved by the
 * distance between where the directory really lies and where it says it lies, so archives behind a
 * stub still line up with the local-header walk. The extra-field helpers are shared with that
 * walk, which calls readZip64Extra on local headers.
 */
#include "archive/zip_central_directory.h"

#include "text/byte_fields.h"

#include <string>

namespace verolith::archive {

// Short headers read as zero-filled, as the readers have always taken them.
using namespace text::short_as_zeros;

namespace {

constexpr std::uint32_t kEndRecord = 0x06054b50;
constexpr std::uint32_t kZip64EndRecord = 0x06064b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;
// A central directory larger than this is not read: listing stays bounded.
constexpr std::uint64_t kMaxDirectory = 256u << 20;

struct DirectoryPlace {
    std::uint64_t offset = 0; // as recorded
    std::uint64_t size = 0;
    std::int64_t end = 0; // where the end record (or the ZIP64 end record) really lies
};

std::optional<DirectoryPlace> findDirectory(ArchiveFile& file)
{
    // The end record is 22 bytes and its comment at most 65535, so a valid end record must start
    // inside this tail; a smaller file is read whole.
    const std::int64_t tailSize = std::min<std::int64_t>(file.size(), 22 + 65535);
    const std::int64_t tailStart = file.size() - tailSize;
    std::string tail = file.readString(tailStart, static_cast<size_t>(tailSize));
    if (tail.size() < 22)
        return std::nullopt;
    // Scans backwards from the last place a 22-byte record fits, so the match nearest the end
    // wins; a 100-byte tail starts at i = 78.
    for (size_t i = tail.size() - 22 + 1; i-- > 0;) {
        if (u32At(tail, i) != kEndRecord)
            continue;
        // The directory size sits at +12 and its offset at +16 of the end record; end is its
        // absolute file position.
        DirectoryPlace place{u32At(tail, i + 16), u32At(tail, i + 12), tailStart + static_cast<std::int64_t>(i)};
        // A ZIP64 locator is 20 bytes long and lies directly before the end record; its +8 field
        // is the recorded ZIP64 end record offset.
        if (i >= 20 && u32At(tail, i - 20) == kZip64Locator) {
            std::int64_t locatorAt = place.end - 20;
            std::uint64_t recorded = u64At(tail, i - 20 + 8);
            // The record usually lies right before the locator; its recorded offset
            // may be relative to an archive behind a stub.
            for (std::int64_t at : {locatorAt - 56, static_cast<std::int64_t>(recorded & 0x7FFFFFFFFFFFFFFF)}) {
                std::string record = file.readString(at, 56);
                if (record.size() == 56 && u32At(record, 0) == kZip64EndRecord) {
                    // The fixed ZIP64 end record is 56 bytes, with the directory size at +40 and
                    // its offset at +48; end then becomes this record's position.
                    place = {u64At(record, 48), u64At(record, 40), at};
                    break;
                }
            }
        }
        return place;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string_view> zipExtraRecord(std::string_view extra, std::uint16_t id)
{
    size_t at = 0;
    // Each record is a 2-byte id, a 2-byte size and that many data bytes; a record claiming more
    // bytes than remain ends the search.
    while (at + 4 <= extra.size()) {
        std::uint16_t recordId = u16At(extra, at);
        size_t size = u16At(extra, at + 2);
        if (at + 4 + size > extra.size())
            break;
        if (recordId == id)
            return extra.substr(at + 4, size);
        at += 4 + size;
    }
    return std::nullopt;
}

bool hasZip64Extra(std::string_view extra) { return zipExtraRecord(extra, 1).has_value(); }

Zip64Fields readZip64Extra(std::string_view extra, std::uint32_t unpacked, std::uint32_t packed,
                           std::uint32_t localOffset)
{
    Zip64Fields fields;
    std::string_view record = zipExtraRecord(extra, 1).value_or(std::string_view());
    size_t at = 0;
    // Only 32-bit fields holding 0xFFFFFFFF have an 8-byte slot, in the order unpacked, packed,
    // offset; at advances even past a short record. With unpacked not saturated and packed
    // saturated, packed is read from bytes 0 to 7.
    auto take = [&](std::uint32_t value, std::optional<std::uint64_t>& into) {
        if (value != kMax32)
            return;
        if (at + 8 <= record.size())
            into = u64At(record, at);
        at += 8;
    };
    take(unpacked, fields.unpacked);
    take(packed, fields.packed);
    take(localOffset, fields.localOffset);
    return fields;
}

std::optional<ZipCentralDirectory> readZipCentralDirectory(ArchiveFile& file)
{
    auto place = findDirectory(file);
    // A directory larger than its end position would have to start before the file.
    if (!place || place->size > kMaxDirectory || place->size > static_cast<std::uint64_t>(place->end))
        return std::nullopt;
    const std::int64_t start = place->end - static_cast<std::int64_t>(place->size);
    // Offsets written before a stub was put in front are short by the stub's size.
    const std::int64_t shift = start - static_cast<std::int64_t>(place->offset & 0x7FFFFFFFFFFFFFFF);
    std::string bytes = file.readString(start, static_cast<size_t>(place->size));

    ZipCentralDirectory directory;
    size_t at = 0;
    // Stops at the first entry without a central header signature or with under 46 bytes left, so
    // a short read yields fewer entries.
    while (at + 46 <= bytes.size() && u32At(bytes, at) == kCentralHeader) {
        std::uint8_t hostOs = u8At(bytes, at + 5);
        std::uint32_t crc = u32At(bytes, at + 16);
        std::uint32_t packed = u32At(bytes, at + 20);
        std::uint32_t unpacked = u32At(bytes, at + 24);
        size_t nameSize = u16At(bytes, at + 28);
        size_t extraSize = u16At(bytes, at + 30);
        size_t commentSize = u16At(bytes, at + 32);
        std::uint32_t externalAttributes = u32At(bytes, at + 38);
        std::uint32_t localOffset = u32At(bytes, at + 42);
        // The start is clamped so substr never throws; a short extra field just reads as shorter.
        std::string_view extra = std::string_view(bytes).substr(std::min(bytes.size(), at + 46 + nameSize), extraSize);
        Zip64Fields wide = readZip64Extra(extra, unpacked, packed, localOffset);
        ZipCentralEntry entry{static_cast<std::int64_t>(wide.packed.value_or(packed) & 0x7FFFFFFFFFFFFFFF),
                              static_cast<std::int64_t>(wide.unpacked.value_or(unpacked) & 0x7FFFFFFFFFFFFFFF), crc,
                              hostOs, externalAttributes};
        std::int64_t offset = static_cast<std::int64_t>(wide.localOffset.value_or(localOffset) & 0xFFFFFFFFFFFF);
        // emplace keeps the first entry when two members share one offset.
        directory.emplace(offset + shift, entry);
        at += 46 + nameSize + extraSize + commentSize;
    }
    return directory;
}

} // namespace verolith::archive
