#pragma once
// The name index file "names.idx" in the data folder: a cache of the listings' names
// for the file search, never a source of truth. It holds one section per indexed disk;
// a section is used only while its listing is the very file it was made from (device,
// inode, size and both change times), and each part of it only when its bytes pass
// their checksum. A search reads the parts it needs and no more: the filters of every
// section, the names of the blocks whose filter admits the searched text, and the
// lines part of a disk with something to look at.
//
// Layout (little-endian, every part at a multiple of 8 bytes):
//   FileHeader, SectionHeader[sectionCount], then each section's data, anywhere after
//   the table (sections are written as they are made):
//   the lines part
//     FolderEntry[entryCount]  a start entry (line 0) for the lines before the first
//                              folder line, one per folder line, and an end entry
//     uint8 lineLength[lineCount]  bytes from a line's start to the next line's;
//                              kLongLine when 255 or more (then the listing tells)
//     folder lines, trimmed, one after the other (an entry's ends at the next entry's)
//   the filter part
//     NameBlock[blockCount]    the names cut into blocks at a name's end
//     uint8 filter[kFilterBytes]  the trigrams of the folded folder lines
//     uint8 filter[kFilterBytes] per block: the trigrams of its names
//   the names: the first field of every other line, trimmed as the search reads it and
//     folded to lower case, each followed by "\n" (a name never holds one)

#include "store/listing_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace verolith::index {

inline constexpr char kNameIndexFileName[] = "names.idx";
inline constexpr char kNameIndexMagic[8] = {'V', 'L', 'N', 'A', 'M', 'E', 'S', '\0'};
inline constexpr std::uint32_t kNameIndexVersion = 2;
inline constexpr std::uint8_t kLongLine = 255;
// A block of names ends at the first name's end at or past this many bytes.
inline constexpr std::size_t kBlockBytes = 16 * 1024;
// 8192 bits: a block's distinct trigrams set about a fifth of them.
inline constexpr std::size_t kFilterBytes = 1024;

struct FileHeader {
    char magic[8];
    std::uint32_t version;
    std::uint32_t sectionCount;
    std::uint64_t fileSize;
    std::uint64_t tableChecksum; // of the section headers
};

struct SectionHeader {
    char diskId[16]; // stored text, zero-padded
    store::FileIdentity listing;
    std::uint64_t dataOffset; // from the start of the file
    std::uint32_t lineCount;
    std::uint32_t entryCount; // folder lines + 2
    std::uint32_t namesSize;
    std::uint32_t foldersSize;
    std::uint32_t blockCount;
    std::uint32_t reserved;
    std::uint64_t linesChecksum;  // the lines part
    std::uint64_t filterChecksum; // the filter part
};

struct FolderEntry {
    std::uint64_t filesOffset;  // listing offset of the line after the folder line
    std::uint32_t line;         // the folder line's number; 0 for the start entry
    std::uint32_t firstName;    // the number of names before the folder's first
    std::uint32_t folderOffset; // in the folder lines: this folder's line
    std::uint32_t reserved;
};

struct NameBlock {
    std::uint32_t namesEnd;  // where the block's names end (the next block's begin)
    std::uint32_t firstName; // the number of names before the block's first
    std::uint64_t checksum;  // of the block's names
};

static_assert(sizeof(FileHeader) == 32 && sizeof(SectionHeader) == 104 && sizeof(FolderEntry) == 24
              && sizeof(NameBlock) == 16);

inline constexpr std::uint64_t alignedTo8(std::uint64_t n) { return (n + 7) & ~std::uint64_t{7}; }

// Where a section's parts lie, from its header alone.
struct SectionLayout {
    std::uint64_t linesSize;  // entries, lengths, folder lines
    std::uint64_t filterSize; // block table and filters
    std::uint64_t namesSize;
    std::uint64_t linesOffset() const { return 0; }
    std::uint64_t filterOffset() const { return alignedTo8(linesSize); }
    std::uint64_t namesOffset() const { return filterOffset() + filterSize; }
    std::uint64_t dataSize() const { return alignedTo8(namesOffset() + namesSize); }
};

inline SectionLayout layoutOf(const SectionHeader& h)
{
    return {std::uint64_t{h.entryCount} * sizeof(FolderEntry) + h.lineCount + h.foldersSize,
            std::uint64_t{h.blockCount} * sizeof(NameBlock) + (std::uint64_t{h.blockCount} + 1) * kFilterBytes,
            h.namesSize};
}

// The filter bit of three bytes of folded text.
inline std::uint32_t trigramBit(unsigned char a, unsigned char b, unsigned char c)
{
    const std::uint32_t v = a | std::uint32_t{b} << 8 | std::uint32_t{c} << 16;
    return (v * 0x9E3779B1u) >> (32 - 13);
}
static_assert(kFilterBytes * 8 == 1u << 13);

inline void addTrigrams(std::uint8_t* filter, std::string_view text)
{
    if (text.size() < 3)
        return;
    // The three bytes roll through one register: one load per byte.
    std::uint32_t v = std::uint32_t{static_cast<unsigned char>(text[0])} << 8
                      | std::uint32_t{static_cast<unsigned char>(text[1])} << 16;
    for (size_t k = 2; k < text.size(); ++k) {
        v = v >> 8 | std::uint32_t{static_cast<unsigned char>(text[k])} << 16;
        const std::uint32_t bit = (v * 0x9E3779B1u) >> (32 - 13);
        filter[bit >> 3] = static_cast<std::uint8_t>(filter[bit >> 3] | (1u << (bit & 7)));
    }
}

// Every trigram of the text is in the filter: the text may be where the filter was
// made from. Texts shorter than three bytes may be anywhere.
inline bool filterMayHold(const std::uint8_t* filter, std::string_view text)
{
    for (size_t k = 0; k + 3 <= text.size(); ++k) {
        const std::uint32_t bit =
            trigramBit(static_cast<unsigned char>(text[k]), static_cast<unsigned char>(text[k + 1]),
                       static_cast<unsigned char>(text[k + 2]));
        if (!(filter[bit >> 3] & (1u << (bit & 7))))
            return false;
    }
    return true;
}

} // namespace verolith::index
