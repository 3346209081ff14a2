#pragma once
// Where the pipeline leaves what it reads: the disk folder's "descr.fld" and "ico.fld"
// with the scan's in-memory indexes, the description count, and the one buffer
// (DescrStream) every reader of the scan fills in turn.

#include "store/sort_array.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace verolith::extract {

inline constexpr char kDescriptionContainerName[] = "descr.fld";
inline constexpr char kIconContainerName[] = "ico.fld";

class DescriptionStore {
public:
    DescriptionStore(std::filesystem::path diskFolder, store::TSortArray& descrIndex, store::TSortArray& icoIndex,
                     std::atomic<std::int64_t>& descrCount);

    const std::filesystem::path& diskFolder() const { return diskFolder_; }
    std::string& stream() { return stream_; }

    // The stream as the entry number + suffix; a stored entry counts as a description.
    bool storeDescription(std::int64_t number, std::string_view suffix);
    bool storeThumbnail(std::int64_t number);
    // Icons are stored beside the thumbnails but are not descriptions.
    bool storeIcon(std::int64_t number, std::string_view suffix, std::string_view icon);

private:
    std::filesystem::path diskFolder_;
    store::TSortArray& descrIndex_;
    store::TSortArray& icoIndex_;
    std::atomic<std::int64_t>& descrCount_;
    std::string stream_;
};

} // namespace verolith::extract
