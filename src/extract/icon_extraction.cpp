/*
 * Pulls a small and a large icon out of a Windows executable or an .ico file as two standalone
 * one-image icon files. extractIcons picks the source kind from the first bytes. fromPe finds an
 * icon group resource and fromIconFile reads the file's own directory; both turn the directory
 * into IconEntry records and give pairFrom a loader for one entry's image. pairFrom chooses the
 * best entry for 16 and 32 pixels, checks the image, scales the small one when no 16 × 16 square
 * exists, and wraps each image in a new icon directory.
 */
#include "extract/icon_extraction.h"

#include "extract/icon_scaling.h"
#include "extract/pe_resources.h"
#include "text/byte_fields.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace verolith::extract {

// A field past the end of what was read gives nothing.
using namespace text::short_as_failure;

namespace {

constexpr std::size_t kDirectoryHeaderSize = 6;
constexpr std::size_t kGroupEntrySize = 14;
constexpr std::size_t kFileEntrySize = 16;
// Upper bounds on a group resource and on one image; anything larger is not loaded.
constexpr std::uint32_t kMaxGroupSize = 1 << 20;
constexpr std::uint32_t kMaxImageSize = 4 << 20;
constexpr int kSmallSide = 16;
constexpr int kLargeSide = 32;

// One image of an icon directory; `where` is the RT_ICON id of a group entry or the
// file offset of an .ico file entry.
struct IconEntry {
    std::string header; // width, height, colours, reserved, planes, bits: 8 bytes as stored
    std::uint32_t size = 0;
    std::uint32_t where = 0;

    // A stored width or height of 0 means 256.
    int side() const { return header[0] == 0 ? 256 : static_cast<std::uint8_t>(header[0]); }
    bool square(int s) const
    {
        return side() == s && (header[1] == 0 ? 256 : static_cast<std::uint8_t>(header[1])) == s;
    }
    int bits() const
    {
        // Without a stored bit count, the count comes from the colour count: 2 colours give 1 bit,
        // 16 give 4, and any other count gives 8.
        const int stored = *le16At(header, 6);
        if (stored != 0)
            return stored;
        const int colours = static_cast<std::uint8_t>(header[2]);
        return colours == 2 ? 1 : colours == 16 ? 4 : 8;
    }
};

// Reserved word 0 and type 1; a header too short for either field fails, because an empty optional
// does not equal 0.
bool isIconDirectory(std::string_view header) { return le16At(header, 0) == 0 && le16At(header, 2) == 1; }

// The directory's entries; `entrySize` 14 in a group resource, 16 in a file.
std::vector<IconEntry> entriesOf(std::string_view directory, std::size_t entrySize)
{
    std::vector<IconEntry> entries;
    if (!isIconDirectory(directory))
        return entries;
    const std::uint16_t count = *le16At(directory, 4);
    // An entry that would run past the bytes read ends the list, so a count larger than the data
    // yields only the complete entries.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kDirectoryHeaderSize + i * entrySize;
        if (!fitsIn(directory, at, entrySize))
            break;
        IconEntry entry{std::string(directory.substr(at, 8)), *le32At(directory, at + 8), 0};
        // A group entry ends in a 16-bit icon resource id; a file entry ends in a 32-bit file
        // offset.
        entry.where = entrySize == kGroupEntrySize ? *le16At(directory, at + 12) : *le32At(directory, at + 12);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Picks the entry for `side` by these tests in turn: exact square of that side, nearest side,
// larger side, more bits; on a full tie the earlier entry stays. For side 16 with 32- and 48-pixel
// entries, 32 wins as the nearer one.
const IconEntry* choose(const std::vector<IconEntry>& entries, int side)
{
    const IconEntry* best = nullptr;
    auto better = [side](const IconEntry& a, const IconEntry& b) {
        if (a.square(side) != b.square(side))
            return a.square(side);
        const int da = std::abs(a.side() - side), db = std::abs(b.side() - side);
        if (da != db)
            return da < db;
        if (a.side() != b.side())
            return a.side() > b.side();
        return a.bits() > b.bits();
    };
    for (const IconEntry& entry : entries) {
        if (!best || better(entry, *best))
            best = &entry;
    }
    return best;
}

// Windows turns only a DIB with an info header or a PNG into an icon.
bool isIconImage(std::string_view image)
{
    if (image.substr(0, 8) == "\x89PNG\r\n\x1a\n")
        return true;
    auto headerSize = le32At(image, 0);
    // The header size must leave image bytes after it, so a buffer holding only a 40-byte header
    // is rejected.
    return headerSize && *headerSize >= 40 && *headerSize < image.size();
}

// Builds a one-image icon file: a 6-byte directory header with count 1, the entry's 8 stored
// bytes, the image size and the offset 22 as little-endian 32-bit words, then the image.
std::string iconFile(const IconEntry& entry, std::string_view image)
{
    std::string file("\0\0\1\0\1\0", kDirectoryHeaderSize);
    file += entry.header;
    const auto size = static_cast<std::uint32_t>(image.size());
    const std::uint32_t offset = kDirectoryHeaderSize + kFileEntrySize;
    for (std::uint32_t value : {size, offset}) {
        for (int shift = 0; shift < 32; shift += 8)
            file += static_cast<char>((value >> shift) & 0xFF);
    }
    file += image;
    return file;
}

// The directory entry of a 32-bit image of the side, as scaledIconImage makes it.
IconEntry scaledEntry(int side, std::uint32_t size)
{
    std::string header(8, '\0');
    // The side is stored in one byte; 16 fits without needing the 0-for-256 rule.
    header[0] = header[1] = static_cast<char>(side);
    header[4] = 1;  // planes
    header[6] = 32; // bits per pixel
    return {header, size, 0};
}

template <typename LoadImage>
IconPair pairFrom(const std::vector<IconEntry>& entries, LoadImage loadImage)
{
    IconPair pair;
    // The small slot uses 16 pixels and the large slot 32; the large image is never scaled, so it
    // keeps whatever size choose found nearest.
    for (auto [side, target] : {std::pair{kSmallSide, &pair.small}, std::pair{kLargeSide, &pair.large}}) {
        const IconEntry* entry = choose(entries, side);
        if (!entry)
            continue;
        std::optional<std::string> image = loadImage(*entry);
        if (!image || !isIconImage(*image))
            continue;
        // The small icon is 16 × 16 wherever it is shown: without an image of that size
        // the nearest one is scaled, as the shell's extraction does.
        if (side == kSmallSide && !entry->square(side)) {
            // If scaling fails, the small slot stays empty rather than falling back to the
            // unscaled image.
            if (auto small = scaledIconImage(*image, side))
                *target = iconFile(scaledEntry(side, static_cast<std::uint32_t>(small->size())), *small);
            continue;
        }
        *target = iconFile(*entry, *image);
    }
    return pair;
}

IconPair fromPe(const PeResources& resources, int index)
{
    std::optional<ResourceRef> group;
    // A negative index names a group resource by id, so −5 finds id 5; a non-negative index is a
    // position in the list of group resources. An index below −65535 or past the end of the list
    // gives an empty pair.
    if (index < 0) {
        if (index >= -0xFFFF)
            group = resources.find(kRtGroupIcon, static_cast<std::uint16_t>(-index));
    } else {
        auto groups = resources.resources(kRtGroupIcon);
        if (static_cast<std::size_t>(index) < groups.size())
            group = groups[static_cast<std::size_t>(index)];
    }
    auto directory = group ? resources.load(*group, kMaxGroupSize) : std::nullopt;
    if (!directory)
        return {};
    return pairFrom(entriesOf(*directory, kGroupEntrySize), [&](const IconEntry& entry) -> std::optional<std::string> {
        // Each group entry's id is looked up among the single-icon resources.
        auto image = resources.find(kRtIcon, static_cast<std::uint16_t>(entry.where));
        return image ? resources.load(*image, kMaxImageSize) : std::nullopt;
    });
}

IconPair fromIconFile(const ByteSource& source)
{
    auto header = source.read(0, kDirectoryHeaderSize);
    if (!header)
        return {};
    const std::uint16_t count = *le16At(*header, 4);
    // A second read covers the header and all of its entries; if the file is shorter than that,
    // nothing is returned.
    auto directory = source.read(0, kDirectoryHeaderSize + count * kFileEntrySize);
    if (!directory)
        return {};
    return pairFrom(entriesOf(*directory, kFileEntrySize), [&](const IconEntry& entry) -> std::optional<std::string> {
        if (entry.size > kMaxImageSize)
            return std::nullopt;
        // Images are read at the file offset the entry gives, with the size it states.
        return source.read(entry.where, entry.size);
    });
}

} // namespace

IconPair extractIcons(const ByteSource& source, int index)
{
    auto start = source.read(0, kDirectoryHeaderSize);
    if (!start)
        return {};
    // Executables are recognised by their first two bytes; an .ico holds only one icon, so any
    // index other than 0 gives nothing.
    if (start->compare(0, 2, "MZ") == 0) {
        auto resources = PeResources::open(source);
        return resources ? fromPe(*resources, index) : IconPair{};
    }
    if (isIconDirectory(*start) && index == 0)
        return fromIconFile(source);
    return {};
}

} // namespace verolith::extract
