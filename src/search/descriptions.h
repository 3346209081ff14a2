#pragma once
// The description test of the search and the disk finder: stored entries searched
// for a text, zero bytes read as blanks, letters folded through Windows-1251.

#include "store/disk_list.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace verolith::search {

// True when the entry holds the text, lower-cased and trimmed; an empty text is never
// found.
[[nodiscard]] bool streamHasText(std::string_view stream, std::string_view text);

// The stored descriptions of one disk at a time: the entries of its "descr.fld" whose
// names begin with a file number and "_", found through the disk's in-memory index.
class DiskDescriptions {
public:
    explicit DiskDescriptions(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {}

    // The disk whose descriptions are searched; null when there is none, and then no
    // number has a description.
    void setDisk(const store::TCDInfo* disk);

    // DescriptionHasText: the text must be lower-cased and trimmed already.
    [[nodiscard]] bool hasText(std::int32_t number, std::string_view lowerText) const;

private:
    std::filesystem::path dataFolder_;
    const store::TCDInfo* disk_ = nullptr;
    std::filesystem::path container_;
};

} // namespace verolith::search
