/*
 * Reads the name index file, through a descriptor or from bytes in memory, and checks every part
 * before it is used. readTable loads and checks the section table once; a search then finds a
 * section by disk id and listing identity, reads its filter part, then when needed its lines part
 * and runs of name blocks, each checked by checksum and by the sound* rules before views are laid
 * over it. readWhole does all of this in one read. The views of an IndexSection point into the
 * buffers of its SectionRead.
 */
#include "index/name_index.h"

#include "index/checksum.h"
#include "posix/full_io.h"
#include "store/disk_id.h"
#include "store/listing_format.h"
#include "store/listing_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

namespace verolith::index {

namespace {

std::string_view asText(const std::vector<std::uint64_t>& words, std::uint64_t size)
{
    return {reinterpret_cast<const char*>(words.data()), static_cast<size_t>(size)};
}

std::uint64_t linesChecksum(const SectionHeader& h, std::string_view part)
{
    // The lines part holds the folder entries, one length byte per line and the folder lines, in
    // that order; each piece is summed on its own and the sums combined.
    const size_t entries = h.entryCount * sizeof(FolderEntry);
    return partsChecksum({part.substr(0, entries), part.substr(entries, h.lineCount),
                          part.substr(entries + h.lineCount, h.foldersSize)});
}

std::uint64_t filterChecksum(const SectionHeader& h, std::string_view part)
{
    const size_t blocks = h.blockCount * sizeof(NameBlock);
    // The filter part is the block table followed by the folder filter and block filters, summed
    // as a second piece.
    return partsChecksum({part.substr(0, blocks), part.substr(blocks)});
}

// The entries agree with each other and with the header: the walk through them never
// reads outside the section, and the names between two folder lines are exactly the
// lines between them.
bool soundEntries(const IndexSection& s, std::uint64_t listingSize)
{
    const auto& e = s.entries;
    // At least the opening and the closing entry are needed, and more than lineCount + 2 entries
    // cannot each have a line of their own.
    if (e.size() < 2 || s.header->lineCount + std::uint64_t{2} < e.size())
        return false;
    if (e.front().line != 0 || e.front().firstName != 0 || e.front().folderOffset != 0 || e.front().filesOffset != 0)
        return false;
    const FolderEntry& last = e.back();
    // The closing entry marks the end of everything: one line past the last, the total name count,
    // the end of the folder lines and of the listing.
    if (last.line != s.header->lineCount + std::uint64_t{1} || last.firstName != s.nameCount()
        || last.folderOffset != s.folders.size() || last.filesOffset != listingSize)
        return false;
    for (std::size_t k = 1; k < e.size(); ++k)
        if (e[k].line <= e[k - 1].line || e[k].folderOffset < e[k - 1].folderOffset
            || e[k].filesOffset < e[k - 1].filesOffset
            || std::uint64_t{e[k].firstName} - e[k - 1].firstName != std::uint64_t{e[k].line} - e[k - 1].line - 1)
            return false;
    return true;
}

bool soundBlocks(const IndexSection& s)
{
    std::uint32_t end = 0;
    std::uint32_t first = 0;
    for (const NameBlock& b : s.blocks) {
        // namesEnd must rise strictly, so no block is empty, and the first block must start at
        // name 0.
        if (b.namesEnd <= end || b.firstName < first || (end == 0 && b.firstName != 0))
            return false;
        end = b.namesEnd;
        first = b.firstName;
    }
    // The last block must end where the header's names end; with no blocks both are 0.
    return end == s.header->namesSize && first <= s.nameCount();
}

// The filter part's views at `at`; false when the blocks disagree with the header.
bool viewFilters(IndexSection& s, const char* at)
{
    // These views point into the buffer at `at`, so they last only while that buffer is neither
    // freed nor refilled by a later read.
    s.blocks = {reinterpret_cast<const NameBlock*>(at), s.header->blockCount};
    at += s.blocks.size_bytes();
    s.folderFilter = reinterpret_cast<const std::uint8_t*>(at);
    s.blockFilters = s.folderFilter + kFilterBytes;
    return soundBlocks(s);
}

// The lines part's views at `at`; false when the entries are unsound.
bool viewLines(IndexSection& s, const char* at)
{
    s.entries = {reinterpret_cast<const FolderEntry*>(at), s.header->entryCount};
    at += s.entries.size_bytes();
    s.lengths = {reinterpret_cast<const std::uint8_t*>(at), s.header->lineCount};
    at += s.header->lineCount;
    s.folders = {at, s.header->foldersSize};
    // linesRead records whether the lines part may be used; foldersMayHold falls back to the
    // filter alone without it.
    s.linesRead = soundEntries(s, s.header->listing.size);
    return s.linesRead;
}

bool soundNames(const IndexSection& s, std::string_view names, std::size_t first, std::size_t last)
{
    // `names` begins at block `first`, so each block's slice is found relative to that start.
    const std::uint32_t start = s.blockStart(first);
    for (std::size_t k = first; k <= last; ++k)
        if (checksum64(names.substr(s.blockStart(k) - start, s.blocks[k].namesEnd - s.blockStart(k)))
            != s.blocks[k].checksum)
            return false;
    return true;
}

} // namespace

std::unique_ptr<NameIndex> NameIndex::open(const std::filesystem::path& dataFolder)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO; anything that is not a regular, non-empty
    // file is refused right after.
    posix::UniqueFd fd(::open((dataFolder / kNameIndexFileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 1)
        return nullptr;
    // The writer renames a new index over this one: the descriptor keeps these bytes.
    std::unique_ptr<NameIndex> index(new NameIndex);
    index->fd_ = std::move(fd);
    index->size_ = static_cast<std::uint64_t>(st.st_size);
    if (!index->readTable())
        return nullptr;
    return index;
}

std::unique_ptr<NameIndex> NameIndex::fromBytes(std::string_view bytes)
{
    std::unique_ptr<NameIndex> index(new NameIndex);
    // The index only views `bytes`, so they must outlive it.
    index->bytes_ = bytes;
    index->size_ = bytes.size();
    if (!index->readTable())
        return nullptr;
    return index;
}

bool NameIndex::readAt(std::uint64_t offset, std::uint64_t size, std::vector<std::uint64_t>& into) const
{
    // Two comparisons instead of offset + size, so that the bound cannot overflow.
    if (offset > size_ || size > size_ - offset)
        return false;
    // Whole words: parts are read in place as the records they hold.
    const size_t words = static_cast<size_t>((size + 7) / 8);
    // Rounded up to whole words so the parts can be read as records in place; the vector only
    // grows, so its size says nothing of the data and callers carry the size along.
    if (into.size() < words)
        into.resize(words);
    if (!fd_.isOpen()) {
        std::memcpy(into.data(), bytes_.data() + offset, static_cast<size_t>(size));
        return true;
    }
    // A short read counts as a failure.
    return posix::preadFully(fd_.get(), into.data(), static_cast<size_t>(size), static_cast<std::int64_t>(offset))
        .complete(static_cast<size_t>(size));
}

bool NameIndex::readTable()
{
    std::vector<std::uint64_t> words;
    FileHeader header;
    if (!readAt(0, sizeof header, words))
        return false;
    std::memcpy(&header, words.data(), sizeof header);
    // fileSize must equal the size actually found, so a cut or extended file is refused.
    if (std::memcmp(header.magic, kNameIndexMagic, sizeof header.magic) != 0 || header.version != kNameIndexVersion
        || header.fileSize != size_)
        return false;
    // Computed in 64 bits; a count too large for the file then fails the bounds check in readAt.
    const std::uint64_t tableSize = std::uint64_t{header.sectionCount} * sizeof(SectionHeader);
    if (!readAt(sizeof header, tableSize, words) || checksum64(asText(words, tableSize)) != header.tableChecksum)
        return false;
    headers_.resize(header.sectionCount);
    std::memcpy(static_cast<void*>(headers_.data()), words.data(), static_cast<size_t>(tableSize));
    for (std::size_t k = 0; k < headers_.size(); ++k) {
        const SectionHeader& h = headers_[k];
        // Each section's data must start on a word, lie wholly inside the file and allow the two
        // entries soundEntries needs; the subtraction keeps the bound from overflowing.
        if (h.dataOffset % 8 != 0 || h.dataOffset > size_ || layoutOf(h).dataSize() > size_ - h.dataOffset
            || h.entryCount < 2 || h.lineCount + std::uint64_t{2} < h.entryCount)
            return false;
        // The key views the header's own field, up to its first NUL or its full width; a disk id
        // seen twice maps to its last section.
        byDisk_[std::string_view(h.diskId, strnlen(h.diskId, sizeof h.diskId))] = k;
    }
    return true;
}

const SectionHeader* NameIndex::headerOf(std::string_view diskId, const store::FileIdentity& listing) const
{
    const auto found = byDisk_.find(diskId);
    // A section whose recorded listing identity differs from the one given is treated as absent.
    if (found == byDisk_.end() || !(headers_[found->second].listing == listing))
        return nullptr;
    return &headers_[found->second];
}

bool NameIndex::readFilters(std::string_view diskId, const store::FileIdentity& listing, SectionRead& into) const
{
    IndexSection& s = into.section;
    // Reset first, so that no view of an earlier section survives a failure.
    s = IndexSection{};
    s.header = headerOf(diskId, listing);
    if (!s.header)
        return false;
    s.layout = layoutOf(*s.header);
    const std::uint64_t size = s.layout.filterSize;
    return readAt(s.header->dataOffset + s.layout.filterOffset(), size, into.filterPart)
           && filterChecksum(*s.header, asText(into.filterPart, size)) == s.header->filterChecksum
           && viewFilters(s, reinterpret_cast<const char*>(into.filterPart.data()));
}

bool NameIndex::readLines(SectionRead& into) const
{
    IndexSection& s = into.section;
    // Needs a successful readFilters on `into`, which set the header and layout; the lines part
    // opens the section's data.
    const std::uint64_t size = s.layout.linesSize;
    return readAt(s.header->dataOffset, size, into.linesPart)
           && linesChecksum(*s.header, asText(into.linesPart, size)) == s.header->linesChecksum
           && viewLines(s, reinterpret_cast<const char*>(into.linesPart.data()));
}

std::optional<std::string_view> NameIndex::readNames(SectionRead& into, std::size_t first, std::size_t last) const
{
    const IndexSection& s = into.section;
    // Blocks first to last lie one after the other, so one read covers them; a checksum mismatch
    // in any of them fails the whole run.
    const std::uint32_t start = s.blockStart(first);
    const std::uint64_t size = s.blocks[last].namesEnd - start;
    if (!readAt(s.header->dataOffset + s.layout.namesOffset() + start, size, into.names))
        return std::nullopt;
    const std::string_view names = asText(into.names, size);
    if (!soundNames(s, names, first, last))
        return std::nullopt;
    return names;
}

std::optional<SectionHeader> NameIndex::readWhole(std::string_view diskId, const store::FileIdentity& listing,
                                                  std::vector<std::uint64_t>& bytes) const
{
    IndexSection s;
    s.header = headerOf(diskId, listing);
    if (!s.header)
        return std::nullopt;
    s.layout = layoutOf(*s.header);
    if (!readAt(s.header->dataOffset, s.layout.dataSize(), bytes))
        return std::nullopt;
    const std::string_view all = asText(bytes, s.layout.dataSize());
    const std::string_view filters = all.substr(s.layout.filterOffset(), s.layout.filterSize);
    // Every check runs here over one buffer, skipping the names check when there are no blocks;
    // the header is returned by value because `s` and its views end with this call.
    if (linesChecksum(*s.header, all.substr(0, s.layout.linesSize)) != s.header->linesChecksum
        || filterChecksum(*s.header, filters) != s.header->filterChecksum || !viewLines(s, all.data())
        || !viewFilters(s, filters.data())
        || (!s.blocks.empty() && !soundNames(s, all.substr(s.layout.namesOffset()), 0, s.blocks.size() - 1)))
        return std::nullopt;
    return *s.header;
}

std::optional<ListingFile> listingOf(const std::filesystem::path& dataFolder, std::string_view diskId)
{
    // The listing in the disk's usual folder comes first; otherwise it is searched for under the
    // data folder.
    if (auto folder = store::diskFolderPath(dataFolder, diskId)) {
        std::filesystem::path usual = *folder / store::kListingFileName;
        if (auto identity = store::fileIdentityOf(usual))
            return ListingFile{std::move(usual), *identity};
    }
    if (auto found = store::findListingFile(dataFolder, diskId))
        if (auto identity = store::fileIdentityOf(*found))
            return ListingFile{std::move(*found), *identity};
    return std::nullopt;
}

} // namespace verolith::index
