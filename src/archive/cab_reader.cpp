/*
 * Reads CAB archives. isCabArchive scans the header sample for a plausible cabinet header and
 * records where its file table starts, how many entries it announces and a version byte.
 * readCabItems then walks that table entry by entry. Each entry is a fixed 16-byte record followed
 * by a NUL-terminated name.
 */
#include "archive/cab_reader.h"

#include "archive/member_name.h"
#include "text/byte_fields.h"

#include <string>

namespace verolith::archive {

// Short headers read as zero-filled, as the readers have always taken them.
using namespace text::short_as_zeros;

namespace {

constexpr size_t kHeaderSize = 36;
constexpr size_t kEntrySize = 16;
constexpr size_t kNameRead = 260;
// The attribute that marks a name stored as UTF-8.
constexpr std::uint16_t kNameIsUtf8 = 0x80;

} // namespace

std::optional<CabStart> isCabArchive(const THeaderData& sample)
{
    // The loop bound keeps each 36-byte candidate header wholly inside the sample.
    for (size_t i = 0; i + kHeaderSize <= sample.size(); ++i) {
        if (sample.compare(i, 4, "MSCF") != 0)
            continue;
        std::string_view header = std::string_view(sample).substr(i, kHeaderSize);
        const std::uint32_t total = u32At(header, 8);
        const std::uint32_t firstFile = u32At(header, 16);
        const std::uint8_t major = u8At(header, 25);
        // A signature alone is not enough. These bounds reject stray "MSCF" bytes, and the scan
        // moves on to the next offset.
        if (total > kHeaderSize && firstFile > kHeaderSize && firstFile < 65535 && major >= 1 && major <= 15
            && u16At(header, 26) != 0)
            return CabStart{static_cast<std::int64_t>(i), firstFile, u16At(header, 28), u8At(header, 24)};
    }
    return std::nullopt;
}

bool readCabItems(ArchiveFile& file, const CabStart& start, ArchiveMembers& members)
{
    std::int64_t position = start.offset + start.firstFileOffset;
    std::uint16_t read = 0;
    while (read < start.fileCount) {
        std::string entry = file.readString(position, kEntrySize);
        std::string name = file.readString(position + static_cast<std::int64_t>(kEntrySize), kNameRead);
        // A short entry or a missing name means the table runs past the file's end, so the walk
        // fails.
        if (entry.size() < kEntrySize || name.empty())
            return false;
        const size_t nameLength = std::min(name.size(), name.find('\0'));
        name.resize(nameLength);
        if (name.empty())
            return false;

        const std::uint16_t attributes = u16At(entry, 14);
        TArcInfoItem item;
        item.UnpSize = u32At(entry, 0);
        // The 16-bit words at offsets 10 and 12 form one 32-bit stamp, with the word at 10 in the
        // high half.
        item.FileTime = dosTimeOrNow((std::uint32_t(u16At(entry, 10)) << 16) | u16At(entry, 12));
        item.UnpVer = start.minorVersion;
        item.FileAttr = attributes;
        item.FileName = memberPathToCatalogue(name, (attributes & kNameIsUtf8) ? NameCharset::Utf8 : NameCharset::Oem);
        members.push_back(std::move(item));
        ++read;
        // The next entry follows the name and its NUL. For example, a 7-byte name moves the
        // position on by 16 + 7 + 1 = 24 bytes.
        position += static_cast<std::int64_t>(kEntrySize + nameLength + 1);
    }
    return true;
}

} // namespace verolith::archive
