/*
 * Reads a UDF file tree from an image. open resolves the logical volume's partition maps to byte
 * starts in the image and, for a metadata partition, reads its metadata file so that its blocks
 * map through that file's extents. blockOffset turns a partition and block into an image offset,
 * and readEntry turns a file entry into an ImageEntry whose data are image extents. readFolder
 * gathers a directory's bytes through those extents and calls readEntry for each identifier in it.
 */
#include "image/udf_tree.h"

#include "platform/volume_formats.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace verolith::image {
namespace {

using platform::kSectorSize;
using platform::le16;
using platform::le32;
using platform::Sector;

constexpr auto kSector = static_cast<std::int64_t>(kSectorSize);
// Continuations of a file's allocation descriptors followed at most this often.
constexpr int kMaxAllocationHops = 64;
// A directory larger than this is read no further: no disc holds one.
constexpr std::int64_t kMaxDirectoryBytes = 64 << 20;

enum Tag : std::uint16_t {
    kFileSet = 256,
    kFileIdentifier = 257,
    kAllocationExtent = 258,
    kFileEntry = 261,
    kExtendedFileEntry = 266,
};

enum FileType : std::uint8_t { kDirectoryType = 4, kRegularType = 5 };
enum Characteristic : std::uint8_t { kHiddenFile = 1, kDeletedFile = 4, kParentFile = 8 };

// The four bytes at p are the low half and the four after them the high half.
std::uint64_t le64(const std::uint8_t* p) { return std::uint64_t{le32(p)} | std::uint64_t{le32(p + 4)} << 32; }

// A timestamp: type and zone (minutes east, 12 bits signed), year, month, day,
// hour, minute, second, then fractions.
std::time_t udfTime(const std::uint8_t* t)
{
    const std::uint16_t typeAndZone = le16(t);
    // A date with any field out of range gives 0 rather than a normalised time.
    if (t[4] < 1 || t[4] > 12 || t[5] < 1 || t[5] > 31 || t[6] > 23 || t[7] > 59 || t[8] > 60)
        return 0;
    std::tm tm{};
    tm.tm_year = le16(t + 2) - 1900;
    tm.tm_mon = t[4] - 1;
    tm.tm_mday = t[5];
    tm.tm_hour = t[6];
    tm.tm_min = t[7];
    tm.tm_sec = t[8];
    // The zone is the low 12 bits read as signed: 0xF88 has bit 0x0800 set, so it becomes 0xF88 −
    // 0x1000 = −120 minutes east, and two hours are added to give UTC.
    int zone = typeAndZone & 0x0FFF;
    if (zone & 0x0800)
        zone -= 0x1000;
    if (zone == -2047 || zone < -1440 || zone > 1440)
        zone = 0; // no zone recorded
    return ::timegm(&tm) - static_cast<std::time_t>(zone) * 60;
}

// An OSTA compressed name: 8 for code points below 256, 16 for UCS-2 big-endian.
std::string udfName(const std::uint8_t* p, std::size_t length)
{
    // Fewer than two bytes leave no character after the compression byte; a compression byte other
    // than 8 or 16 also gives an empty name, which readFolder skips.
    if (length < 2)
        return {};
    QString name;
    if (p[0] == 8)
        name = QString::fromLatin1(reinterpret_cast<const char*>(p + 1), static_cast<qsizetype>(length - 1));
    else if (p[0] == 16)
        for (std::size_t i = 1; i + 1 < length; i += 2)
            name.append(QChar(static_cast<char16_t>(p[i] << 8 | p[i + 1])));
    // For 16, a trailing odd byte is dropped; "/" and NUL then become "_" so the name fits into a
    // walk path.
    std::string bytes = name.toStdString();
    for (char& c : bytes)
        if (c == '/' || c == '\0')
            c = '_';
    return bytes;
}

// One allocation descriptor: its first 32-bit word carries the length in the low 30 bits and the
// type in the top two.
struct ExtentRef {
    std::uint32_t length = 0; // the low 30 bits
    int type = 0;             // 0 recorded, 1 and 2 not recorded, 3 more descriptors
    std::uint32_t block = 0;
    std::uint16_t partition = 0;
};

} // namespace

UdfTree::UdfTree(const platform::MediumBlocks& medium, std::vector<Partition> partitions)
    : medium_(medium), partitions_(std::move(partitions))
{}

// A partition without extents maps blocks straight from its start. A metadata partition walks its
// extents instead: block 3 is byte 6144, past a first extent of 4096 bytes, so it lands 2048 bytes
// into the second. A block past every extent or inside an unrecorded one, and any block of a map
// with start −1, gives nothing.
std::optional<std::int64_t> UdfTree::blockOffset(std::uint16_t partition, std::uint32_t block) const
{
    if (partition >= partitions_.size() || partitions_[partition].start < 0)
        return std::nullopt;
    const Partition& p = partitions_[partition];
    if (p.extents.empty())
        return p.start + std::int64_t{block} * kSector;
    std::int64_t logical = std::int64_t{block} * kSector;
    for (const ImageExtent& e : p.extents) {
        if (logical < e.length)
            return e.recorded ? std::optional<std::int64_t>(e.offset + logical) : std::nullopt;
        logical -= e.length;
    }
    return std::nullopt;
}

// folderId is the entry's byte offset in the image, the same whichever directory names it.
std::optional<ImageEntry> UdfTree::readEntry(std::uint16_t partition, std::uint32_t block) const
{
    auto offset = blockOffset(partition, block);
    Sector s;
    if (!offset || *offset % kSector != 0 || !medium_.readSector(*offset / kSector, s))
        return std::nullopt;
    const bool extended = platform::hasUdfTag(s.data(), kExtendedFileEntry, block);
    if (!extended && !platform::hasUdfTag(s.data(), kFileEntry, block))
        return std::nullopt;
    const std::size_t base = extended ? 216 : 176;
    const std::uint32_t eaLength = le32(s.data() + (extended ? 208 : 168));
    const std::uint32_t adLength = le32(s.data() + (extended ? 212 : 172));
    // The extended attributes and allocation descriptors must both lie within the one sector read,
    // so everything after this is read from `s` alone.
    if (eaLength > kSectorSize || adLength > kSectorSize || base + eaLength + adLength > kSectorSize)
        return std::nullopt;
    ImageEntry entry;
    const std::uint8_t fileType = s[27];
    entry.isFolder = fileType == kDirectoryType;
    // Anything but a directory or regular file is Other; readFolder empties its size and extents,
    // so it is listed and never read.
    entry.kind = entry.isFolder || fileType == kRegularType ? scan::EntryKind::Regular : scan::EntryKind::Other;
    const std::uint64_t length = le64(s.data() + 56);
    entry.size = static_cast<std::int64_t>(std::min<std::uint64_t>(length, INT64_MAX));
    entry.modified = udfTime(s.data() + (extended ? 92 : 84));
    entry.folderId = *offset;

    const int adType = le16(s.data() + 34) & 7;
    if (adType == 3) { // the data lies in the entry itself
        entry.extents.push_back({*offset + static_cast<std::int64_t>(base + eaLength), adLength});
    } else if (adType == 0 || adType == 1) {
        // Short descriptors take 8 bytes and stay in the entry's partition; long ones take 16 and
        // name their own.
        const std::size_t step = adType == 0 ? 8 : 16;
        Sector current = s;
        std::size_t at = base + eaLength;
        std::size_t end = at + adLength;
        // Each continuation into an allocation extent counts one hop; descriptors from up to 64
        // continuations are taken, and the loop ends after the first pass that finds none.
        for (int hops = 0; hops <= kMaxAllocationHops;) {
            bool continued = false;
            for (; at + step <= end; at += step) {
                const std::uint8_t* ad = current.data() + at;
                ExtentRef ref{le32(ad) & 0x3FFFFFFFu, static_cast<int>(le32(ad) >> 30), le32(ad + 4),
                              adType == 1 ? le16(ad + 8) : partition};
                if (ref.length == 0)
                    break;
                if (ref.type == 3) { // the descriptors go on in an allocation extent
                    // An unreadable or wrongly tagged continuation returns the entry with the
                    // extents gathered so far.
                    auto next = blockOffset(ref.partition, ref.block);
                    if (!next || *next % kSector != 0 || !medium_.readSector(*next / kSector, current)
                        || !platform::hasUdfTag(current.data(), kAllocationExtent, ref.block))
                        return entry;
                    const std::uint32_t more = le32(current.data() + 20);
                    // An allocation extent's descriptors start at byte 24; their length is read
                    // from byte 20 and cut at the sector's end.
                    at = 24;
                    end = std::min<std::size_t>(at + more, kSectorSize);
                    continued = true;
                    ++hops;
                    break;
                }
                if (ref.type != 0) {
                    // Unrecorded extents keep their length without a position, so the file reads
                    // zeros there.
                    entry.extents.push_back({0, ref.length, false});
                    continue;
                }
                // A recorded extent of a metadata partition may lie in several pieces.
                for (std::uint32_t done = 0; done < ref.length;) {
                    // Each sector is mapped on its own, and a piece that follows the previous
                    // extent in the image joins it: 5000 bytes over contiguous blocks give pieces
                    // of 2048, 2048 and 904, merged into one extent.
                    auto piece = blockOffset(ref.partition, ref.block + done / std::uint32_t{kSectorSize});
                    if (!piece)
                        return entry;
                    const std::uint32_t n = std::min(ref.length - done, std::uint32_t{kSectorSize});
                    if (!entry.extents.empty() && entry.extents.back().recorded
                        && entry.extents.back().offset + entry.extents.back().length == *piece)
                        entry.extents.back().length += n;
                    else
                        entry.extents.push_back({*piece, n});
                    done += n;
                }
            }
            if (!continued)
                break;
        }
    }
    return entry;
}

// The directory's extents are joined in memory up to its size, never beyond 64 MiB, with
// unrecorded extents as zeros; a read error fails the whole folder.
int UdfTree::readFolder(const ImageEntry& folder, std::vector<ImageEntry>& entries) const
{
    entries.clear();
    std::vector<std::uint8_t> data;
    const std::int64_t wanted = std::min(folder.size, kMaxDirectoryBytes);
    int cut = 0; // EUCLEAN when the directory runs past the image's end
    for (const ImageExtent& e : folder.extents) {
        const auto have = static_cast<std::int64_t>(data.size());
        if (have >= wanted)
            break;
        const std::int64_t n = std::min(e.length, wanted - have);
        if (!e.recorded) {
            data.resize(data.size() + static_cast<std::size_t>(n), 0);
            continue;
        }
        if (e.offset < 0 || n > medium_.dataSize() - e.offset) {
            cut = EUCLEAN; // past the image's end: what was read is listed, and the cut said
            break;
        }
        data.resize(data.size() + static_cast<std::size_t>(n));
        if (const platform::MediumRead read =
                medium_.readData(e.offset, data.data() + have, static_cast<std::size_t>(n));
            !read)
            return read.error != 0 ? read.error : EUCLEAN;
    }
    // Each identifier is 38 fixed bytes, then the implementation use and the name, padded to a
    // multiple of 4: use 0 and a 13-byte name give 51, rounded up to 52.
    for (std::size_t pos = 0; pos + 38 <= data.size();) {
        const std::uint8_t* fid = data.data() + pos;
        // A bad tag stops the listing: EUCLEAN when it is the very first identifier, otherwise the
        // entries so far with the cut.
        if (!platform::hasUdfTag(fid, kFileIdentifier, -1))
            return entries.empty() && pos == 0 ? EUCLEAN : cut;
        const std::size_t nameLength = fid[19];
        const std::size_t useLength = le16(fid + 36);
        const std::size_t total = (38 + useLength + nameLength + 3) & ~std::size_t{3};
        if (pos + 38 + useLength + nameLength > data.size())
            break;
        const std::uint8_t characteristics = fid[18];
        const std::uint32_t block = le32(fid + 24);
        const std::uint16_t partition = le16(fid + 28);
        const std::string name = udfName(fid + 38 + useLength, nameLength);
        pos += total;
        if ((characteristics & (kDeletedFile | kParentFile)) || name.empty() || name == "." || name == "..")
            continue;
        auto entry = readEntry(partition, block);
        if (!entry)
            continue; // a damaged entry: the rest of the folder is still listed
        entry->name = name;
        entry->hidden = (characteristics & kHiddenFile) != 0;
        if (!entry->isFolder && entry->kind != scan::EntryKind::Regular) {
            entry->size = 0;
            entry->extents.clear();
        }
        entries.push_back(std::move(*entry));
    }
    return cut;
}

// Fails when the volume's block size is not the sector size, a metadata file cannot be read, or
// the file set or root is missing or is not a folder.
std::unique_ptr<UdfTree> UdfTree::open(const platform::MediumBlocks& medium, const platform::UdfSequence& sequence)
{
    struct Map {
        int type = 0;
        std::uint16_t number = 0;
        std::uint32_t metadataFile = 0;
    };
    const std::optional<Sector>& volume = sequence.logicalVolume;
    if (!volume || le32(volume->data() + 212) != kSectorSize)
        return nullptr;

    // A map's partition number is looked up among the partition descriptors; a number none
    // declares gets −1, which blockOffset refuses.
    auto startOf = [&](std::uint16_t number) -> std::int64_t {
        for (const platform::UdfSequence::Partition& p : sequence.partitions)
            if (p.number == number)
                return p.start * kSector;
        return -1;
    };
    std::vector<Partition> partitions;
    // At most 8 maps are read, each bounded by its own length byte and by the sector; a map
    // shorter than 6 bytes stops the reading.
    const std::uint32_t mapCount = std::min<std::uint32_t>(le32(volume->data() + 268), 8);
    std::size_t at = 440;
    std::vector<Map> maps;
    for (std::uint32_t i = 0; i < mapCount && at + 2 <= kSectorSize; ++i) {
        const std::uint8_t type = (*volume)[at];
        const std::size_t length = (*volume)[at + 1];
        if (length < 6 || at + length > kSectorSize)
            break;
        Map map;
        map.type = type;
        if (type == 1) {
            map.number = le16(volume->data() + at + 4);
        } else if (type == 2 && length >= 64
                   && std::memcmp(volume->data() + at + 5, "*UDF Metadata Partition", 23) == 0) {
            map.number = le16(volume->data() + at + 38);
            map.metadataFile = le32(volume->data() + at + 40);
        } else {
            map.type = 0; // virtual and sparable partitions are not followed
        }
        maps.push_back(map);
        at += length;
    }
    for (const Map& map : maps)
        partitions.push_back({map.type == 0 ? -1 : startOf(map.number), {}});
    // The tree is built before the metadata extents are known, because reading the metadata file
    // goes through blockOffset on the physical partition.
    auto tree = std::make_unique<UdfTree>(medium, partitions);
    // The metadata partition's blocks are those of its metadata file, read in the
    // physical partition it lies in.
    for (size_t i = 0; i < maps.size(); ++i) {
        if (maps[i].type != 2 || partitions[i].start < 0)
            continue;
        std::uint16_t physical = 0;
        // The physical partition is the type-1 map with the same partition number; its index is
        // what readEntry takes as the partition.
        while (physical < maps.size() && !(maps[physical].type == 1 && maps[physical].number == maps[i].number))
            ++physical;
        auto file = physical < maps.size() ? tree->readEntry(physical, maps[i].metadataFile) : std::nullopt;
        if (!file)
            return nullptr;
        tree->partitions_[i].extents = file->extents;
    }

    Sector s;
    const std::uint32_t fileSetBlock = le32(volume->data() + 252);
    const std::uint16_t fileSetPartition = le16(volume->data() + 256);
    auto fileSet = tree->blockOffset(fileSetPartition, fileSetBlock);
    if (!fileSet || *fileSet % kSector != 0 || !medium.readSector(*fileSet / kSector, s)
        || !platform::hasUdfTag(s.data(), kFileSet, fileSetBlock))
        return nullptr;
    auto root = tree->readEntry(le16(s.data() + 408), le32(s.data() + 404));
    if (!root || !root->isFolder)
        return nullptr;
    tree->root_ = std::move(*root);
    tree->label_ = sequence.label;
    tree->serial_ = platform::laneSumSerial(s, platform::LaneOrder::FirstLow);
    return tree;
}

} // namespace verolith::image
