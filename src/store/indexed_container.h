#pragma once
// Indexed containers ("descr.fld", "ico.fld" of a disk folder): entries named by a file
// number and a suffix, found through an in-memory index of (key, entry start) records
// that is kept on disk beside the container ("descr.idx", "ico.idx").
//
// Lookups binary-search the index and read only the entry headers of the key, so they
// need the index sorted: addEntry appends records unsorted (a scan adds thousands);
// saveIndex, deleteEntry and replaceEntry sort it.

#include "store/container_entry.h"
#include "store/sort_array.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::store {

struct TIndexedEntry {
    TFCInfo info;
    std::size_t position = 0;    // of the record in the index
    std::int64_t start = 0;      // of the entry in the container
    std::int64_t dataOffset = 0; // info.Offset without its 32-bit limit
};

// The entry of that name (ignoring case), or for "<key>_*" the first entry of the key.
[[nodiscard]] std::optional<TIndexedEntry> findEntry(const TSortArray& index, const std::filesystem::path& container,
                                                     std::string_view name);

// The names of the entries of the name's key, from the first match of the name on.
std::vector<std::string> listEntryNames(const TSortArray& index, const std::filesystem::path& container,
                                        std::string_view name);

// The data of the entry in `stream`; false (and an empty stream) when it is not found
// or cannot be read.
[[nodiscard]] bool readEntry(const TSortArray& index, const std::filesystem::path& container, std::string_view name,
                             std::string& stream);

// Appends an entry under the trimmed name and its record to the index (unsorted). False
// when nothing was added: an empty name, a name longer than 255 bytes, an entry that
// would take the container past the 2 GiB the index records can address, or a failed
// write (the container keeps its old length).
[[nodiscard]] bool addEntry(TSortArray& index, const std::filesystem::path& container, std::string_view name,
                            std::string_view stream);

// Removes the entry found for the name, adjusts the index and saves it beside the
// container. False when nothing was removed.
[[nodiscard]] bool deleteEntry(TSortArray& index, const std::filesystem::path& container, std::string_view name);

// Removes every entry of the name (unless it is "-1"), adds the new one, saves the index.
[[nodiscard]] bool replaceEntry(TSortArray& index, const std::filesystem::path& container, std::string_view name,
                                std::string_view stream);

// Sorts the index by key, then start, and writes it. Callers may ignore a failure: the
// in-memory index stays usable.
bool saveIndex(TSortArray& index, const std::filesystem::path& path);

// The index file of a container: its path with the extension ".idx".
std::filesystem::path indexPathOf(const std::filesystem::path& container);

// The sorted records of every keyed entry of the container; empty when the container is
// missing or damaged.
TSortArray buildIndex(const std::filesystem::path& container);

// The whole records of an index file; nothing when it cannot be read.
[[nodiscard]] std::optional<TSortArray> loadIndexFile(const std::filesystem::path& path);
// The index of a container without writing anything: its index file, or built in
// memory when the file cannot be read. For readers that must leave the catalogue as it is.
TSortArray readIndexOf(const std::filesystem::path& container);
std::string encodeIndex(const TSortArray& index);

} // namespace verolith::store
