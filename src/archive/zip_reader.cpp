#include "archive/zip_reader.h"

#include "archive/little_endian.h"
#include "archive/member_name.h"
#include "archive/zip_central_directory.h"

#include <string>

namespace verolith::archive {
namespace {

constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kMaxNameBytes = 259;
constexpr std::uint16_t kDataDescriptorFlag = 0x0008;
constexpr std::uint16_t kUtf8NameFlag = 0x0800;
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

// The sizes of a member whose local header cannot tell them: from the ZIP64 field of
// its extra data, else from the central directory. The directory is read once.
class SizeSource {
public:
    explicit SizeSource(ArchiveFile& file) : file_(file) {}

    std::optional<ZipCentralSizes> central(std::int64_t localOffset)
    {
        if (!loaded_) {
            directory_ = readZipCentralDirectory(file_);
            loaded_ = true;
        }
        if (!directory_)
            return std::nullopt;
        auto it = directory_->find(localOffset);
        if (it == directory_->end())
            return std::nullopt;
        return it->second;
    }

private:
    ArchiveFile& file_;
    bool loaded_ = false;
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

std::optional<std::int64_t> IsZipArchive(const THeaderData& sample)
{
    for (size_t i = 0; i + 7 <= sample.size(); ++i) {
        if (isSignature(sample, i, 5, 6))
            return 0;
        if (isSignature(sample, i, 3, 4) && u8At(sample, i + 8) <= 14 && u8At(sample, i + 9) == 0)
            return static_cast<std::int64_t>(i);
    }
    return std::nullopt;
}

bool ReadZipItems(ArchiveFile& file, std::int64_t start, ArchiveMembers& members)
{
    SizeSource sizes(file);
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
        const size_t nameRead = std::min(nameSize, kMaxNameBytes);
        std::string rawName = file.readString(offset + 30, nameRead);
        if (rawName.size() < nameRead)
            return false;

        std::int64_t packed = packed32;
        std::int64_t unpacked = unpacked32;
        const std::string extra = file.readString(offset + 30 + static_cast<std::int64_t>(nameSize), extraSize);
        const bool zip64 = hasZip64Extra(extra);
        const bool descriptor = (flags & kDataDescriptorFlag) != 0;
        if (descriptor || packed32 == kMax32 || unpacked32 == kMax32) {
            Zip64Fields wide = readZip64Extra(extra, unpacked32, packed32, 0);
            if (!descriptor && (packed32 != kMax32 || wide.packed) && (unpacked32 != kMax32 || wide.unpacked)) {
                packed = static_cast<std::int64_t>(wide.packed.value_or(packed32) & 0x7FFFFFFFFFFFFFFF);
                unpacked = static_cast<std::int64_t>(wide.unpacked.value_or(unpacked32) & 0x7FFFFFFFFFFFFFFF);
            } else if (auto central = sizes.central(offset)) {
                packed = central->packed;
                unpacked = central->unpacked;
            } else {
                return false; // the data cannot be stepped over
            }
        }

        const bool utf8 = (flags & kUtf8NameFlag) != 0;
        auto name = checkedZipName(rawName, utf8);
        if (!name)
            return false;
        TArcInfoItem item;
        item.Flags = flags;
        item.PackSize = packed;
        item.UnpSize = unpacked;
        item.FileTime = dosTimeOrNow((std::uint32_t(u16At(header, 12)) << 16) | u16At(header, 10));
        item.UnpVer = u8At(header, 4);
        item.FileName = memberPathToCatalogue(*name, utf8 ? NameCharset::Utf8 : NameCharset::Oem);
        members.push_back(std::move(item));

        std::int64_t next = offset + 30 + static_cast<std::int64_t>(nameSize + extraSize);
        if (packed > file.size() - next)
            return true; // the data run past the end: nothing more to read
        next += packed;
        if (descriptor)
            next += dataDescriptorSize(file, next, zip64);
        offset = next;
    }
}

} // namespace verolith::archive
