#pragma once
// Where the pipeline leaves what it reads: the disk folder's "descr.fld" and "ico.fld"
// with the scan's in-memory indexes, the description count, and the one buffer
// (DescrStream) every reader of the scan fills in turn.

#include "store/sort_array.h"
#include "store/write_error.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace verolith::extract {

inline constexpr char kDescriptionContainerName[] = "descr.fld";
inline constexpr char kIconContainerName[] = "ico.fld";

class DescriptionStore {
public:
    DescriptionStore(std::filesystem::path diskFolder, store::TSortArray& descrIndex, store::TSortArray& icoIndex,
                     std::atomic<std::int64_t>& descrCount);

    // The disk folder the entries will belong to, as the failure log names it; a scan
    // writes into a staging folder that takes this name only when the scan is kept.
    const std::filesystem::path& diskFolder() const { return loggedFolder_.empty() ? diskFolder_ : loggedFolder_; }
    void setLoggedFolder(std::filesystem::path folder) { loggedFolder_ = std::move(folder); }
    // Told when a container cannot be written because the disk is full, read-only or
    // failing: what follows could not be stored either.
    void setWriteFailureHandler(std::function<void(const store::WriteError&)> handler)
    {
        onWriteFailure_ = std::move(handler);
    }
    std::string& stream() { return stream_; }

    // The stream as the entry number + suffix; a stored entry counts as a description.
    bool storeDescription(std::int64_t number, std::string_view suffix);
    bool storeThumbnail(std::int64_t number);
    // Icons are stored beside the thumbnails but are not descriptions.
    bool storeIcon(std::int64_t number, std::string_view suffix, std::string_view icon);
    // Content hashes go to a container of their own ("hash.fld"), made with the first
    // one, with this index; without an index none are stored.
    void setHashIndex(store::TSortArray* index) { hashIndex_ = index; }
    bool storeHash(std::int64_t number, std::uint64_t hash);
    // An entry a rescan kept from the earlier disk, into the container of that name;
    // descriptions and thumbnails count as descriptions, as when they were read.
    bool storeCopied(std::string_view container, std::string_view name, std::string_view data);

private:
    [[nodiscard]] bool add(store::TSortArray& index, const char* container, std::string_view name,
                           std::string_view data);

    std::filesystem::path diskFolder_;
    std::filesystem::path loggedFolder_;
    std::function<void(const store::WriteError&)> onWriteFailure_;
    store::TSortArray& descrIndex_;
    store::TSortArray& icoIndex_;
    store::TSortArray* hashIndex_ = nullptr;
    std::atomic<std::int64_t>& descrCount_;
    std::string stream_;
};

} // namespace verolith::extract
