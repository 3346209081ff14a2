#pragma once
// Content hashes of a disk's files (64-bit XXH3 of the whole file), kept when the scan
// setting asks for them in a container of their own in the disk folder, "hash.fld"
// with its index "hash.idx". Entries are keyed by file number like the descriptions:
// the name is the number + "_XXH3", the data the hash as 8 bytes little-endian. No
// other file of the disk changes, so catalogues stay readable by older programs, and a
// disk without the container simply has no hashes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace verolith::store {

inline constexpr char kHashContainerName[] = "hash.fld";
inline constexpr char kHashIndexName[] = "hash.idx";
inline constexpr char kHashEntrySuffix[] = "_XXH3";

std::string encodeContentHash(std::uint64_t hash);
// Nothing unless the data is exactly 8 bytes.
std::optional<std::uint64_t> decodeContentHash(std::string_view data);

// Every hash of one disk by file number, read in one pass over the container.
class ContentHashes {
public:
    ContentHashes() = default;
    // A missing or damaged container gives no hashes (a damaged one those before the
    // damage).
    static ContentHashes read(const std::filesystem::path& diskFolder);

    [[nodiscard]] bool empty() const { return byNumber_.empty(); }
    std::size_t size() const { return byNumber_.size(); }
    [[nodiscard]] std::optional<std::uint64_t> find(std::int64_t number) const;

private:
    std::vector<std::pair<std::int64_t, std::uint64_t>> byNumber_; // sorted by number
};

} // namespace verolith::store
