/*
 * Reads ARJ archives. isArjArchive scans the header sample for the main header's offset.
 * readArjItems then steps over that header and walks the local headers in order. It jumps past
 * each member's packed data and appends a member for every acceptable name. Fields past the end of
 * a short read come back as zero, so a truncated tail looks like the end-of-archive header.
 */
#include "archive/arj_reader.h"

#include "archive/member_name.h"
#include "text/byte_fields.h"

#include <string>

namespace verolith::archive {

// Short headers read as zero-filled, as the readers have always taken them.
using namespace text::short_as_zeros;

namespace {

constexpr size_t kHeaderRead = 34;
constexpr size_t kNameRead = 260;
constexpr std::uint8_t kHostUnix = 2;

// The position after a header whose basic header size is given: id, size field,
// basic header, header CRC, then the extended header with its CRC when present.
std::int64_t afterHeaders(ArchiveFile& file, std::int64_t position, std::uint16_t basicSize)
{
    // The extra 8 bytes are the two-byte id, the two-byte size field and the four-byte CRC after
    // the basic header. For example, basicSize 40 at offset 100 puts the extended-size field at
    // 148.
    std::int64_t next = position + 8 + basicSize;
    std::uint16_t extended = u16At(file.readString(next, 2), 0);
    next += 2;
    // Only one extended header is stepped over: its bytes plus its four-byte CRC.
    if (extended != 0)
        next += extended + 4;
    return next;
}

bool acceptedName(std::string_view name)
{
    for (char c : name)
        if (static_cast<unsigned char>(c) < 32 || c == '*' || c == '?')
            return false;
    return true;
}

} // namespace

std::optional<std::int64_t> isArjArchive(const THeaderData& sample)
{
    // The bound i + 11 keeps every tested byte, up to i + 10, inside the sample. The offset of the
    // first match is returned.
    for (size_t i = 0; i + 11 <= sample.size(); ++i)
        if (u8At(sample, i) == 0x60 && u8At(sample, i + 1) == 0xEA && u8At(sample, i + 3) < 11
            && u8At(sample, i + 7) < 16 && u8At(sample, i + 10) == 2)
            return static_cast<std::int64_t>(i);
    return std::nullopt;
}

bool readArjItems(ArchiveFile& file, std::int64_t start, ArchiveMembers& members)
{
    std::string mainHeader = file.readString(start, kHeaderRead);
    std::int64_t position = afterHeaders(file, start, u16At(mainHeader, 2));
    while (true) {
        // A position past the end means the packed sizes carried the walk beyond the file, so the
        // archive counts as damaged.
        if (position > file.size())
            return false;
        std::string header = file.readString(position, kHeaderRead);
        const std::uint16_t basicSize = u16At(header, 2);
        // An empty read, at exactly the file's end, or a zero basic size marks the normal end of
        // the walk.
        if (header.empty() || basicSize == 0)
            return true;
        // The name follows the first part of the basic header, whose length is the byte at offset
        // 4.
        std::string name = file.readString(position + 4 + u8At(header, 4), kNameRead);
        if (name.empty())
            return false;
        // The name ends at its first NUL. Without one, all 260 bytes read are kept.
        name.resize(std::min(name.size(), name.find('\0')));

        const std::uint32_t packed = u32At(header, 16);
        const std::int64_t next = afterHeaders(file, position, basicSize) + packed;
        // The walk must move forward. A position that does not advance would repeat the same
        // header, so it counts as damage.
        if (next <= position)
            return false;

        TArcInfoItem item;
        item.HeadCRC = static_cast<std::uint16_t>(u32At(header, 24));
        item.HeadSize = basicSize;
        item.PackSize = packed;
        item.UnpSize = u32At(header, 20);
        item.HostOS = u8At(header, 7);
        item.FileCRC = static_cast<std::int32_t>(u32At(header, 24));
        // Unix hosts store a Unix time stamp where others store an MS-DOS one.
        item.FileTime = item.HostOS == kHostUnix ? unixTimeOrNow(u32At(header, 12)) : dosTimeOrNow(u32At(header, 12));
        item.UnpVer = u8At(header, 6);
        item.FileAttr = u16At(header, 30);
        // A name with control characters, '*' or '?', or an empty name, is skipped. The walk still
        // goes on past that member's data.
        if (acceptedName(name) && !name.empty()) {
            item.FileName = memberPathToCatalogue(name, NameCharset::Oem);
            members.push_back(std::move(item));
        }
        position = next;
    }
}

} // namespace verolith::archive
