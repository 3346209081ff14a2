#pragma once
// The plain container "disks.fld" of the data folder: entries from offset 0, no index,
// searched from the start; names compared with only the letters A to Z folded.

#include "store/container_entry.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::store {

// The data of the first entry of that name in `stream`. False (and an empty stream) when
// the container is missing, the name is empty, or the walk meets damage before a match.
bool readNamedEntry(const std::filesystem::path& container, std::string_view name, std::string& stream);

// Removes the first entry of that name; true when one was removed.
bool deleteNamedEntry(const std::filesystem::path& container, std::string_view name);

// Appends an entry (the container is created when missing). False when nothing was
// written: a name longer than 255 bytes, data over 2 GiB, or a failed write (the
// container then keeps its old length).
[[nodiscard]] bool appendNamedEntry(const std::filesystem::path& container, std::string_view name,
                                    std::string_view stream);

// Removes every entry of that name (unless the name is "-1") and appends the new one, in
// one step: a failure leaves the old entries in place.
[[nodiscard]] bool replaceNamedEntry(const std::filesystem::path& container, std::string_view name,
                                     std::string_view stream);

// Moves an entry to a new name, possibly in another container. An entry with empty data
// is only deleted from the source. False when the destination could not be written; the
// source entry is then kept.
[[nodiscard]] bool moveEntry(const std::filesystem::path& source, std::string_view oldName,
                             const std::filesystem::path& destination, std::string_view newName);

// Shared with slot containers: the walk from `from` and its matches of the name.
[[nodiscard]] std::optional<EntryHeader> findNamedEntry(const ContainerFile& file, std::int64_t from,
                                                        std::string_view name);
// Every entry of the name before the walk ends (at the end or at damage, which `damaged`
// then tells).
std::vector<ByteRange> findAllNamedEntries(const ContainerFile& file, std::int64_t from, std::string_view name,
                                           bool* damaged = nullptr);

} // namespace verolith::store
