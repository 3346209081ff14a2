#pragma once
// Reading the name index (name_index_format.h). The file is mapped, and a section is
// handed out only for a listing that is still the file it was made from and only when
// its bytes are sound; otherwise the caller reads the listing itself.

#include "index/name_index_format.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace verolith::index {

struct IndexSection {
    const SectionHeader* header = nullptr;
    std::span<const FolderEntry> entries;
    std::span<const std::uint8_t> lengths; // one per line
    std::string_view names;
    std::string_view folders;

    // The folder line of entry e (0 < e < entries.size() - 1).
    std::string_view folderLine(std::size_t e) const
    {
        return folders.substr(entries[e].folderOffset, entries[e + 1].folderOffset - entries[e].folderOffset);
    }
};

class NameIndex {
public:
    // The index of the data folder; null when there is none or its header or table is
    // damaged.
    static std::unique_ptr<NameIndex> open(const std::filesystem::path& dataFolder);
    // The same over bytes held elsewhere (the fuzzer's).
    static std::unique_ptr<NameIndex> fromBytes(std::string_view bytes);
    ~NameIndex();
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;

    // The disk's section when it was made from exactly this listing and is sound.
    // Checks the section's bytes on every call: a search asks once per disk.
    const IndexSection* section(std::string_view diskId, const store::FileIdentity& listing) const;

    std::size_t sectionCount() const { return sections_.size(); }

private:
    NameIndex() = default;
    bool readTable();

    const char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::vector<IndexSection> sections_;
    std::unordered_map<std::string_view, std::size_t> byDisk_; // the last section of each id
};

// The listing of a disk as the search finds it: the name the scan gives it, or else
// any case of that name.
std::optional<std::filesystem::path> listingOf(const std::filesystem::path& dataFolder, std::string_view diskId);

} // namespace verolith::index
