/*
 * Finds where a RAR archive starts in a header sample and lists its members from the file.
 * isRarArchive picks the format by marker, and readRarItems then sends the walk to the old-format
 * skipper, the block walk here, or the RAR 5 walk. The block walk reads fixed 32-byte block
 * headers, steps over those that are not file blocks, and builds a TArcInfoItem from each file
 * block.
 */
#include "archive/rar_reader.h"

#include "archive/member_name.h"
#include "text/byte_fields.h"

#include <cstring>
#include <string>

namespace verolith::archive {

// Short headers read as zero-filled, as the readers have always taken them.
using namespace text::short_as_zeros;

namespace {

constexpr std::string_view kOldMarker{"RE~^", 4};
constexpr std::string_view kBlockMarker{"Rar!\x1a\x07\x00", 7};
constexpr std::string_view kRar5Marker{"Rar!\x1a\x07\x01\x00", 8};

constexpr std::uint8_t kFileBlock = 0x74;
constexpr std::uint16_t kLongBlock = 0x8000;
constexpr std::uint16_t kLargeFile = 0x0100;
constexpr std::uint16_t kDirectoryFlags = 0x00E0;
constexpr std::uint32_t kDirectoryAttribute = 16;
constexpr std::uint32_t kArchiveAttribute = 32;
// Enough for every fixed field of a file block, the last being the attributes at offset 28.
constexpr size_t kBlockRead = 32;
// The smallest block header there is (CRC, type, flags, size).
constexpr std::uint16_t kMinBlockHeader = 7;
constexpr size_t kMaxNameBytes = 275;

bool sampleHas(const THeaderData& sample, size_t at, std::string_view marker)
{
    // A marker that would run past the sample does not match, so offsets near its end can be
    // tested without reading beyond it.
    return at + marker.size() <= sample.size() && std::memcmp(sample.data() + at, marker.data(), marker.size()) == 0;
}

bool readOldFormat(ArchiveFile& file, std::int64_t start)
{
    // Each 21-byte header is stepped over with its data; no members come out.
    std::string head = file.readString(start, 7);
    if (head.size() < 7)
        return false;
    // The first block follows the archive header, whose size is at offset 4.
    std::int64_t position = start + u16At(head, 4);
    while (true) {
        std::string block = file.readString(position, 21);
        if (block.empty())
            return true;
        // The step is the header size at offset 10 plus the 32-bit data size at offset 0.
        std::int64_t next = position + u16At(block, 10) + static_cast<std::int64_t>(u32At(block, 0));
        // A short block, or a step that does not move forward, ends the walk as damage; an empty
        // read is the clean end.
        if (block.size() < 21 || next <= position)
            return false;
        position = next;
    }
}

bool readBlocks(ArchiveFile& file, std::int64_t start, ArchiveMembers& members)
{
    std::string mainHeader = file.readString(start + 7, 13);
    // The first block follows the 7-byte marker and the main header, whose size is at offset 5 of
    // that header.
    std::int64_t position = start + 7 + u16At(mainHeader, 5);
    while (true) {
        if (position > file.size())
            return false;
        std::string block = file.readString(position, kBlockRead);
        // An empty read means the walk reached the end.
        if (block.empty())
            return true;
        const std::uint16_t flags = u16At(block, 3);
        const std::uint16_t headSize = u16At(block, 5);
        const std::uint32_t packedLow = u32At(block, 7);
        // A header that does not move the walk forward would be read for ever.
        if (headSize < kMinBlockHeader)
            return false;
        // Long blocks carry a data size after the header; for file blocks, its high 32 bits are
        // added below.
        std::int64_t next = position + headSize + ((flags & kLongBlock) ? std::int64_t(packedLow) : 0);
        if (u8At(block, 2) != kFileBlock) {
            position = next;
            continue;
        }

        std::int64_t nameAt = position + 32;
        std::uint32_t packedHigh = 0, unpackedHigh = 0;
        // Large files store the high halves of the packed and unpacked sizes just before the name.
        // For example, packedLow 0x10 with packedHigh 1 gives 0x100000010.
        if (flags & kLargeFile) {
            std::string high = file.readString(position + 32, 8);
            if (high.size() < 8)
                return false;
            packedHigh = u32At(high, 0);
            unpackedHigh = u32At(high, 4);
            next += std::int64_t(packedHigh) << 32;
            nameAt += 8;
        }

        TArcInfoItem item;
        item.HeadCRC = u16At(block, 0);
        item.HeadType = kFileBlock;
        item.Flags = flags;
        item.HeadSize = headSize;
        item.PackSize = (std::int64_t(packedHigh) << 32) | packedLow;
        item.UnpSize = (std::int64_t(unpackedHigh) << 32) | u32At(block, 11);
        item.HostOS = u8At(block, 15);
        item.FileCRC = static_cast<std::int32_t>(u32At(block, 16));
        item.FileTime = dosTimeOrNow(u32At(block, 20));
        item.UnpVer = u8At(block, 24);
        item.Method = u8At(block, 25);
        item.FileAttr = u32At(block, 28);
        // For hosts from 3 on, only the three directory bits decide: all three set means a folder.
        if (item.HostOS >= 3)
            item.FileAttr = (flags & kDirectoryFlags) == kDirectoryFlags ? kDirectoryAttribute : kArchiveAttribute;

        const size_t nameSize = u16At(block, 26);
        // A zero-length name stops the walk, and the walk is reported as a success.
        if (nameSize == 0)
            return true;
        // Names longer than the name buffer are cut to it.
        const size_t nameRead = std::min(nameSize, kMaxNameBytes);
        std::string rawName = file.readString(nameAt, nameRead);
        if (rawName.size() < nameRead)
            return false;
        // A name with a Unicode part: only the part before its zero byte is used.
        rawName.resize(std::min(rawName.size(), rawName.find('\0')));
        item.FileName = memberPathToCatalogue(rawName, NameCharset::Oem);
        if (item.FileAttr & kDirectoryAttribute)
            item.FileName += '\\';
        if (item.FileName.empty())
            return true;
        members.push_back(std::move(item));
        position = next;
    }
}

} // namespace

std::optional<RarStart> isRarArchive(const THeaderData& sample)
{
    // Every offset is tried in turn, and at each one all three markers; the first offset where any
    // marker matches wins.
    for (size_t i = 0; i + 7 <= sample.size(); ++i) {
        if (sampleHas(sample, i, kOldMarker))
            return RarStart{static_cast<std::int64_t>(i), RarFormat::Old};
        if (sampleHas(sample, i, kBlockMarker))
            return RarStart{static_cast<std::int64_t>(i), RarFormat::Blocks};
        if (sampleHas(sample, i, kRar5Marker))
            return RarStart{static_cast<std::int64_t>(i), RarFormat::Rar5};
    }
    return std::nullopt;
}

bool readRarItems(ArchiveFile& file, const RarStart& start, ArchiveMembers& members)
{
    switch (start.format) {
    case RarFormat::Old: return readOldFormat(file, start.offset);
    case RarFormat::Blocks: return readBlocks(file, start.offset, members);
    case RarFormat::Rar5: return readRar5Items(file, start.offset, members);
    }
    // Reached only for a value outside the enum.
    return false;
}

} // namespace verolith::archive
