#pragma once
// The name index file "names.idx" in the data folder: a cache of the listings' names
// for the file search, never a source of truth. It holds one section per indexed disk;
// a section is used only while its listing is the very file it was made from (device,
// inode, size and both change times), and its bytes pass their checksum.
//
// Layout (little-endian, every part at a multiple of 8 bytes):
//   FileHeader, SectionHeader[sectionCount], then each section's data:
//     FolderEntry[entryCount]  a start entry (line 0) for the lines before the first
//                              folder line, one per folder line, and an end entry
//     uint8 lineLength[lineCount]  bytes from a line's start to the next line's;
//                              kLongLine when 255 or more (then the listing tells)
//     names   the first field of every other line, trimmed as the search reads it and
//             folded to lower case, each followed by "\n" (a name never holds one)
//     folder lines, trimmed, one after the other (an entry's ends at the next entry's)

#include "store/listing_reader.h"

#include <cstdint>

namespace verolith::index {

inline constexpr char kNameIndexFileName[] = "names.idx";
inline constexpr char kNameIndexMagic[8] = {'V', 'L', 'N', 'A', 'M', 'E', 'S', '\0'};
inline constexpr std::uint32_t kNameIndexVersion = 1;
inline constexpr std::uint8_t kLongLine = 255;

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
    std::uint64_t dataChecksum;
};

struct FolderEntry {
    std::uint64_t filesOffset;  // listing offset of the line after the folder line
    std::uint32_t line;         // the folder line's number; 0 for the start entry
    std::uint32_t nameOffset;   // in the names: the first name after the folder line
    std::uint32_t folderOffset; // in the folder lines: this folder's line
    std::uint32_t reserved;
};

static_assert(sizeof(FileHeader) == 32 && sizeof(SectionHeader) == 88 && sizeof(FolderEntry) == 24);

inline constexpr std::uint64_t alignedTo8(std::uint64_t n) { return (n + 7) & ~std::uint64_t{7}; }

} // namespace verolith::index
