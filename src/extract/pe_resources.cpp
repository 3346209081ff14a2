/*
 * Reads a PE image's resource tree through a ByteSource, checking every offset against what was
 * read. open() checks the DOS and PE headers, reads the section table and finds the section
 * holding the resource root. resources() walks the type and name levels, find() picks a resource
 * by id, and load() chooses a language entry and hands it to readData. Tree offsets are relative
 * to the root and bounded by rootSize_, and fileOffset maps an image address to a file position
 * through the sections.
 */
#include "extract/pe_resources.h"

#include "posix/read_only_file.h"
#include "text/byte_fields.h"

#include <algorithm>
#include <array>
#include <limits>

namespace verolith::extract {

// A field past the end of what was read gives nothing.
using namespace text::short_as_failure;

std::optional<std::string> MemorySource::read(std::uint64_t offset, std::size_t count) const
{
    if (!fitsIn(bytes_, offset, count))
        return std::nullopt;
    return std::string(bytes_.substr(offset, count));
}

std::optional<std::string> FileSource::read(std::uint64_t offset, std::size_t count) const
{
    std::string out;
    // An offset above the largest int64 would turn negative in the cast, so it is refused before
    // readExactly is called.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
        || !file_.readExactly(static_cast<std::int64_t>(offset), count, out))
        return std::nullopt;
    return out;
}

namespace {

constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::uint16_t kMaxSections = 96; // the most the Windows loader accepts
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::size_t kDirectoryHeaderSize = 16;
constexpr std::size_t kDirectoryEntrySize = 8;
constexpr std::size_t kSectionHeaderSize = 40;

// Languages in the order FindResource tries them on a Russian system.
constexpr std::array<std::uint32_t, 5> kPreferredLanguages = {0x0000, 0x0419, 0x0400, 0x0800, 0x0409};

} // namespace

PeResources::PeResources(const ByteSource& source, std::vector<Section> sections, std::uint32_t rootRva,
                         std::uint32_t rootSize)
    : source_(&source), sections_(std::move(sections)), rootRva_(rootRva), rootSize_(rootSize)
{}

std::optional<PeResources> PeResources::open(const ByteSource& source)
{
    auto dos = source.read(0, 64);
    if (!dos || dos->compare(0, 2, "MZ") != 0)
        return std::nullopt;
    // The DOS header read is 64 bytes, so the field at 0x3C is always within it; it gives where
    // the PE signature lies.
    std::uint32_t peOffset = *le32At(*dos, 0x3C);
    auto fileHeader = source.read(peOffset, 24);
    if (!fileHeader || fileHeader->compare(0, 4, std::string_view("PE\0\0", 4)) != 0)
        return std::nullopt;
    std::uint16_t sectionCount = *le16At(*fileHeader, 6);
    std::uint16_t optionalSize = *le16At(*fileHeader, 20);
    // Limiting the section count also caps the table read below at 96 × 40 = 3840 bytes.
    if (sectionCount == 0 || sectionCount > kMaxSections)
        return std::nullopt;

    auto optional = source.read(std::uint64_t{peOffset} + 24, optionalSize);
    if (!optional)
        return std::nullopt;
    auto magic = le16At(*optional, 0);
    if (!magic || (*magic != kPe32Magic && *magic != kPe32PlusMagic))
        return std::nullopt;
    // The count of data directories lies at 92 in a PE32 optional header and at 108 in PE32+; the
    // 8-byte directory entries follow it.
    const std::uint32_t countField = *magic == kPe32Magic ? 92 : 108;
    auto directoryCount = le32At(*optional, countField);
    if (!directoryCount || *directoryCount <= kResourceDirectoryIndex)
        return std::nullopt;
    // Entry 2 holds the resource directory; for PE32 its address field lies at 92 + 4 + 2 × 8 =
    // 112.
    const std::uint64_t resourceField = countField + 4 + kResourceDirectoryIndex * 8;
    auto rootRva = le32At(*optional, resourceField);
    if (!rootRva || *rootRva == 0)
        return std::nullopt;

    auto table = source.read(std::uint64_t{peOffset} + 24 + optionalSize, sectionCount * kSectionHeaderSize);
    if (!table)
        return std::nullopt;
    std::vector<Section> sections;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = i * kSectionHeaderSize;
        // Section header fields: virtual size at 8, virtual address at 12, raw size at 16, raw
        // offset at 20. The table read is exactly count × 40 bytes, so each field is present.
        sections.push_back(
            {*le32At(*table, at + 12), *le32At(*table, at + 8), *le32At(*table, at + 20), *le32At(*table, at + 16)});
    }
    // The directory reaches at most to the end of the section's data in the file; the
    // size in the data directory is often wrong and is not needed.
    for (const Section& s : sections) {
        // For example, a section at 0x5000 with 0x2000 raw bytes and the root at 0x5800 gives a
        // rootSize_ of 0x1800.
        if (*rootRva >= s.virtualAddress && *rootRva - s.virtualAddress < s.rawSize)
            return PeResources(source, std::move(sections), *rootRva, s.rawSize - (*rootRva - s.virtualAddress));
    }
    return std::nullopt;
}

std::optional<std::uint64_t> PeResources::fileOffset(std::uint64_t rva, std::uint32_t size) const
{
    for (const Section& s : sections_) {
        if (rva < s.virtualAddress)
            continue;
        const std::uint64_t inSection = rva - s.virtualAddress;
        // The whole range must lie in the section's raw data. The first section that starts at or
        // below the address and holds the range is used.
        if (inSection + size <= s.rawSize)
            return std::uint64_t{s.rawOffset} + inSection;
    }
    return std::nullopt;
}

std::vector<PeResources::DirectoryEntry> PeResources::directory(std::uint32_t offset) const
{
    std::vector<DirectoryEntry> entries;
    // Written as a subtraction so that offset plus the header size cannot overflow; the header
    // must fit within rootSize_.
    if (offset > rootSize_ || rootSize_ - offset < kDirectoryHeaderSize)
        return entries;
    auto start = fileOffset(std::uint64_t{rootRva_} + offset, kDirectoryHeaderSize);
    auto header = start ? source_->read(*start, kDirectoryHeaderSize) : std::nullopt;
    if (!header)
        return entries;
    const std::size_t declared = std::size_t{*le16At(*header, 12)} + *le16At(*header, 14);
    // Without this cap the declared count, up to 65535 + 65535 = 131070, could read past the
    // resource data; for example, 100 bytes left after the header fit 12 entries.
    const std::size_t fitting = (rootSize_ - offset - kDirectoryHeaderSize) / kDirectoryEntrySize;
    const std::size_t count = std::min(declared, fitting);
    auto table = source_->read(*start + kDirectoryHeaderSize, count * kDirectoryEntrySize);
    if (!table)
        return entries;
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back({*le32At(*table, i * kDirectoryEntrySize), *le32At(*table, i * kDirectoryEntrySize + 4)});
    return entries;
}

std::vector<ResourceRef> PeResources::resources(std::uint16_t type) const
{
    std::vector<ResourceRef> found;
    for (const DirectoryEntry& typeEntry : directory(0)) {
        // Only an id entry with a subdirectory counts. The break below ends the search at the
        // first match, so a repeated type entry is ignored.
        if (typeEntry.name != type || !(typeEntry.target & kHighBit))
            continue;
        for (const DirectoryEntry& nameEntry : directory(typeEntry.target & ~kHighBit)) {
            // Entries pointing straight at a data entry are skipped, since the third level must be
            // a language directory.
            if (!(nameEntry.target & kHighBit))
                continue;
            std::optional<std::uint16_t> id;
            // A set high bit marks a name string, and such a resource is kept without an id.
            if (!(nameEntry.name & kHighBit))
                id = static_cast<std::uint16_t>(nameEntry.name);
            found.push_back({id, nameEntry.target & ~kHighBit});
        }
        break;
    }
    return found;
}

std::optional<ResourceRef> PeResources::find(std::uint16_t type, std::uint16_t id) const
{
    // The first resource with that id wins; named resources never match, because their id is
    // empty.
    for (const ResourceRef& ref : resources(type)) {
        if (ref.id == id)
            return ref;
    }
    return std::nullopt;
}

std::optional<std::string> PeResources::load(const ResourceRef& resource, std::uint32_t maxSize) const
{
    std::vector<DirectoryEntry> languages;
    for (const DirectoryEntry& entry : directory(resource.languageDirectory)) {
        // Entries with the high bit set point at further directories, not data entries, so
        // dropping them keeps the walk at three levels.
        if (!(entry.target & kHighBit))
            languages.push_back(entry);
    }
    if (languages.empty())
        return std::nullopt;
    // For example, entries 0x0407 and 0x0409 yield 0x0409, while 0x0407 alone falls back to the
    // first entry.
    const DirectoryEntry* chosen = &languages.front();
    for (std::uint32_t language : kPreferredLanguages) {
        auto it = std::find_if(languages.begin(), languages.end(),
                               [&](const DirectoryEntry& e) { return e.name == language; });
        if (it != languages.end()) {
            chosen = &*it;
            break;
        }
    }
    return readData(chosen->target, maxSize);
}

std::optional<std::string> PeResources::readData(std::uint32_t dataEntryOffset, std::uint32_t maxSize) const
{
    // A data entry is 16 bytes, starting with the data's address and size, and it must lie within
    // rootSize_.
    if (dataEntryOffset > rootSize_ || rootSize_ - dataEntryOffset < 16)
        return std::nullopt;
    auto at = fileOffset(std::uint64_t{rootRva_} + dataEntryOffset, 16);
    auto entry = at ? source_->read(*at, 16) : std::nullopt;
    if (!entry)
        return std::nullopt;
    // This address is relative to the image, not to the resource root, so it goes straight to
    // fileOffset.
    std::uint32_t rva = *le32At(*entry, 0);
    std::uint32_t size = *le32At(*entry, 4);
    // The size limit is checked before the data is read, so a huge declared size is never
    // allocated.
    if (size > maxSize)
        return std::nullopt;
    auto dataAt = fileOffset(rva, size);
    return dataAt ? source_->read(*dataAt, size) : std::nullopt;
}

} // namespace verolith::extract
