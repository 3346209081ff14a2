#pragma once
// Where the pipeline leaves what it reads: the disk folder's "descr.fld" and "ico.fld"
// with the scan's in-memory indexes and the description count. The readers of one file
// fill that file's batch (its DescrStream and the entries taken from it); the store
// writes batches whole, in the order the files were handed to the pipeline.

#include "store/sort_array.h"
#include "store/write_error.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::extract {

inline constexpr char kDescriptionContainerName[] = "descr.fld";
inline constexpr char kIconContainerName[] = "ico.fld";

// The entries read from one file, in the order its steps made them.
class DescriptionBatch {
public:
    // The buffer the next reader fills.
    std::string& stream() { return stream_; }
    // The stream as the entry number + suffix; a stored entry counts as a description.
    void addDescription(std::int64_t number, std::string_view suffix);
    void addThumbnail(std::int64_t number);
    // Icons are stored beside the thumbnails but are not descriptions.
    void addIcon(std::int64_t number, std::string_view suffix, std::string_view icon);
    void addHash(std::int64_t number, std::uint64_t hash);
    // An entry a rescan kept from the earlier disk, for the container of that name;
    // descriptions and thumbnails count as descriptions, as when they were read. False
    // for a container the store does not keep.
    bool addCopied(std::string_view container, std::string_view name, std::string_view data);

private:
    friend class DescriptionStore;
    enum class Container { Descriptions, Icons, Hashes };
    struct Entry {
        Container container = Container::Descriptions;
        bool description = false;
        std::string name;
        std::string data;
    };
    std::string stream_;
    std::vector<Entry> entries_;
};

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

    // Content hashes go to a container of their own ("hash.fld"), made with the first
    // one, with this index; without an index none are stored.
    void setHashIndex(store::TSortArray* index) { hashIndex_ = index; }
    // Appends the batch's entries; one refused (a bad name, a full disk) does not keep
    // the others out.
    void store(const DescriptionBatch& batch);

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
};

} // namespace verolith::extract
