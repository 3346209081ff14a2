#pragma once
// Reading the name index (name_index_format.h). Only the header and the section table
// are read when it is opened; a search reads each part of a section it needs with a
// plain read into the caller's buffers, and uses it only for a listing that is still
// the file it was made from and only when the part's bytes are sound. A file cut short
// or damaged meanwhile gives a failed read or a failed check, never a fault: the caller
// then reads the listing itself.

#include "index/name_index_format.h"
#include "posix/unique_fd.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace verolith::index {

// A section as far as it was read: the filter part always, the lines part after
// NameIndex::readLines.
struct IndexSection {
    const SectionHeader* header = nullptr;
    SectionLayout layout{};
    std::span<const NameBlock> blocks;
    const std::uint8_t* folderFilter = nullptr;
    const std::uint8_t* blockFilters = nullptr;

    bool linesRead = false;
    std::span<const FolderEntry> entries;
    std::span<const std::uint8_t> lengths; // one per line
    std::string_view folders;

    const std::uint8_t* filterOf(std::size_t block) const { return blockFilters + block * kFilterBytes; }
    std::uint32_t blockStart(std::size_t block) const { return block == 0 ? 0 : blocks[block - 1].namesEnd; }
    std::uint32_t nameCount() const { return header->lineCount - (header->entryCount - 2); }
    // The folder line of entry e (0 < e < entries.size() - 1).
    std::string_view folderLine(std::size_t e) const
    {
        return folders.substr(entries[e].folderOffset, entries[e + 1].folderOffset - entries[e].folderOffset);
    }
};

// The bytes of the section a walker reads, reused from one disk to the next.
struct SectionRead {
    IndexSection section;
    std::vector<std::uint64_t> filterPart;
    std::vector<std::uint64_t> linesPart;
    std::vector<std::uint64_t> names;
};

class NameIndex {
public:
    // The index of the data folder; null when there is none or its header or table is
    // damaged.
    static std::unique_ptr<NameIndex> open(const std::filesystem::path& dataFolder);
    // The same over bytes held elsewhere (the fuzzer's).
    static std::unique_ptr<NameIndex> fromBytes(std::string_view bytes);
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;

    // Reads the filter part of the disk's section when the section was made from
    // exactly this listing; false when there is none, or it cannot be read or is
    // unsound. The section's other parts are read on demand.
    [[nodiscard]] bool readFilters(std::string_view diskId, const store::FileIdentity& listing,
                                   SectionRead& into) const;
    // The lines part of the section whose filters were read last into `into`.
    [[nodiscard]] bool readLines(SectionRead& into) const;
    // The names of blocks first to last, each checked; nothing when they cannot be read
    // or are damaged. The view starts at the first block's start and lives in `into`.
    [[nodiscard]] std::optional<std::string_view> readNames(SectionRead& into, std::size_t first,
                                                            std::size_t last) const;
    // The whole data of the disk's section, each part checked, for copying it into a
    // new index: the header and the bytes; nothing when it is not that of the listing
    // or not sound.
    [[nodiscard]] std::optional<SectionHeader> readWhole(std::string_view diskId, const store::FileIdentity& listing,
                                                         std::vector<std::uint64_t>& bytes) const;

    std::size_t sectionCount() const { return headers_.size(); }

private:
    NameIndex() = default;
    bool readTable();
    bool readAt(std::uint64_t offset, std::uint64_t size, std::vector<std::uint64_t>& into) const;
    const SectionHeader* headerOf(std::string_view diskId, const store::FileIdentity& listing) const;

    posix::UniqueFd fd_;
    std::string_view bytes_; // when made from bytes
    std::uint64_t size_ = 0;
    std::vector<SectionHeader> headers_;
    std::unordered_map<std::string_view, std::size_t> byDisk_; // the last section of each id
};

struct ListingFile {
    std::filesystem::path path;
    store::FileIdentity identity;
};

// The listing of a disk as the search finds it: the name the scan gives it, or else
// any case of that name; one look at the file in the usual case.
std::optional<ListingFile> listingOf(const std::filesystem::path& dataFolder, std::string_view diskId);

} // namespace verolith::index
