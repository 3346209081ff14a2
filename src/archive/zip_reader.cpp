#include "archive/zip_reader.h"

#include "archive/member_name.h"
#include "archive/zip_central_directory.h"
#include "archive/zip_name.h"
#include "text/byte_fields.h"

#include <algorithm>
#include <string>

namespace verolith::archive {

// Short headers read as zero-filled, as the readers have always taken them.
using namespace text::short_as_zeros;

namespace {

constexpr size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kDataDescriptorFlag = 0x0008;
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;

bool isSignature(std::string_view bytes, size_t at, char third, char fourth)
{
    return bytes.size() >= at + 4 && bytes[at] == 'P' && bytes[at + 1] == 'K' && bytes[at + 2] == third
           && bytes[at + 3] == fourth;
}

// The name check of the walk: no wildcard, drive or redirection characters, control
// characters dropped, shorter than 256 characters, not empty. Nothing when it fails.
std::optional<std::string> checkedZipName(std::string_view raw, bool utf8)
{
    std::string name;
    size_t characters = 0;
    for (char c : raw) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '*' || c == ':' || c == '<' || c == '>' || c == '?')
            return std::nullopt;
        if (byte < 32)
            continue;
        if (!utf8 || (byte & 0xC0) != 0x80)
            ++characters;
        name += c;
    }
    if (name.empty() || characters >= 256)
        return std::nullopt;
    return name;
}

// The central directory's facts of the member at a local header offset.
class CentralFacts {
public:
    explicit CentralFacts(ArchiveFile& file) : directory_(readZipCentralDirectory(file)) {}

    const ZipCentralEntry* at(std::int64_t localOffset) const
    {
        if (!directory_)
            return nullptr;
        auto it = directory_->find(localOffset);
        return it == directory_->end() ? nullptr : &it->second;
    }

private:
    std::optional<ZipCentralDirectory> directory_;
};

// Bytes of the data descriptor behind a member's data, its optional signature included.
std::int64_t dataDescriptorSize(ArchiveFile& file, std::int64_t at, bool zip64)
{
    std::string signature = file.readString(at, 4);
    std::int64_t size = zip64 ? 20 : 12;
    return isSignature(signature, 0, 7, 8) ? size + 4 : size;
}

} // namespace

std::optional<std::int64_t> isZipArchive(const THeaderData& sample)
{
    for (size_t i = 0; i + 7 <= sample.size(); ++i) {
        if (isSignature(sample, i, 5, 6))
            return 0;
        if (isSignature(sample, i, 3, 4) && u8At(sample, i + 8) <= 14 && u8At(sample, i + 9) == 0)
            return static_cast<std::int64_t>(i);
    }
    return std::nullopt;
}

bool readZipItems(ArchiveFile& file, std::int64_t start, ArchiveMembers& members)
{
    // Read once: it alone tells the host that made each member, which decides how
    // its name is read.
    const CentralFacts directory(file);
    std::int64_t offset = start;
    while (true) {
        if (offset > file.size())
            return true;
        std::string header = file.readString(offset, kLocalHeaderSize);
        if (header.size() < kLocalHeaderSize)
            return true;
        // Central directory, end records: the members are done.
        if (isSignature(header, 0, 1, 2) || isSignature(header, 0, 5, 6) || isSignature(header, 0, 6, 6)
            || isSignature(header, 0, 6, 7))
            return true;

        const std::uint16_t flags = u16At(header, 6);
        const std::uint32_t packed32 = u32At(header, 18);
        const std::uint32_t unpacked32 = u32At(header, 22);
        const size_t nameSize = u16At(header, 26);
        const size_t extraSize = u16At(header, 28);
        if (nameSize == 0)
            return false;
        // The whole name field: the Unicode Path field's checksum covers all of it.
        const std::string rawName = file.readString(offset + 30, nameSize);
        if (rawName.size() < nameSize)
            return false;

        const ZipCentralEntry* central = directory.at(offset);
        std::int64_t packed = packed32;
        std::int64_t unpacked = unpacked32;
        std::uint32_t crc = u32At(header, 14);
        const std::string extra = file.readString(offset + 30 + static_cast<std::int64_t>(nameSize), extraSize);
        const bool zip64 = hasZip64Extra(extra);
        const bool descriptor = (flags & kDataDescriptorFlag) != 0;
        if (descriptor || packed32 == kMax32 || unpacked32 == kMax32) {
            Zip64Fields wide = readZip64Extra(extra, unpacked32, packed32, 0);
            if (!descriptor && (packed32 != kMax32 || wide.packed) && (unpacked32 != kMax32 || wide.unpacked)) {
                packed = static_cast<std::int64_t>(wide.packed.value_or(packed32) & 0x7FFFFFFFFFFFFFFF);
                unpacked = static_cast<std::int64_t>(wide.unpacked.value_or(unpacked32) & 0x7FFFFFFFFFFFFFFF);
            } else if (central) {
                packed = central->packed;
                unpacked = central->unpacked;
                crc = central->crc;
            } else {
                return false; // the data cannot be stepped over
            }
        }

        const ZipName zipName =
            zipMemberName(rawName, extra, flags, central ? std::optional(central->hostOs) : std::nullopt);
        auto name = checkedZipName(zipName.bytes, zipName.charset == NameCharset::Utf8);
        if (!name)
            return false;
        TArcInfoItem item;
        item.Flags = flags;
        item.PackSize = packed;
        item.UnpSize = unpacked;
        item.FileCRC = static_cast<std::int32_t>(crc);
        item.FileTime = dosTimeOrNow((std::uint32_t(u16At(header, 12)) << 16) | u16At(header, 10));
        item.UnpVer = u8At(header, 4);
        item.Method = static_cast<std::uint8_t>(std::min<std::uint16_t>(u16At(header, 8), 0xFF));
        item.HostOS = central ? central->hostOs : 0;
        item.FileAttr = central ? central->externalAttributes : 0;
        item.FileName = memberPathToCatalogue(*name, zipName.charset);

        std::int64_t next = offset + 30 + static_cast<std::int64_t>(nameSize + extraSize);
        item.DataOffset = next;
        members.push_back(std::move(item));
        if (packed > file.size() - next)
            return true; // the data run past the end: nothing more to read
        next += packed;
        if (descriptor)
            next += dataDescriptorSize(file, next, zip64);
        offset = next;
    }
}

} // namespace verolith::archive
