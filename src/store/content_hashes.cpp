/*
 * Converts content hashes to and from their 8-byte entry data, and reads a disk's whole hash
 * container into a table that find searches by file number. read walks the container as
 * back-to-back records: a one-byte name length, the name, a 32-bit size read by readLe32, then
 * that many data bytes. It keeps each record whose name parses as a number, ends in the hash
 * suffix and holds exactly 8 bytes. It then sorts the kept records by number.
 */
#include "store/content_hashes.h"

#include "store/container_entry.h"
#include "store/file_io.h"

#include <algorithm>

namespace verolith::store {

std::string encodeContentHash(std::uint64_t hash)
{
    std::string data(8, '\0');
    // Byte i holds bits 8i to 8i+7, lowest first, so 0x0102030405060708 is stored as 08 07 06 05
    // 04 03 02 01.
    for (size_t i = 0; i < 8; ++i)
        data[i] = static_cast<char>((hash >> (8 * i)) & 0xFF);
    return data;
}

std::optional<std::uint64_t> decodeContentHash(std::string_view data)
{
    if (data.size() != 8)
        return std::nullopt;
    std::uint64_t hash = 0;
    for (size_t i = 0; i < 8; ++i)
        hash |= std::uint64_t{static_cast<unsigned char>(data[i])} << (8 * i);
    return hash;
}

ContentHashes ContentHashes::read(const std::filesystem::path& diskFolder)
{
    ContentHashes hashes;
    // Small entries, one per file: the whole container in memory beats a read each.
    auto bytes = readWholeFile(diskFolder / kHashContainerName);
    if (!bytes)
        return hashes;
    const std::string_view all = *bytes;
    size_t pos = 0;
    while (pos < all.size()) {
        const size_t nameLength = static_cast<unsigned char>(all[pos]);
        // A record whose header would run past the end stops the walk, and the records read before
        // it stay.
        if (pos + 1 + nameLength + 4 > all.size())
            break;
        const std::string_view name = all.substr(pos + 1, nameLength);
        const std::int32_t size = readLe32(all.data() + pos + 1 + nameLength);
        const size_t data = pos + 1 + nameLength + 4;
        // A negative size, or data running past the end, ends the walk the same way.
        if (size < 0 || data + static_cast<size_t>(size) > all.size())
            break;
        const std::int32_t key = entryKey(name);
        auto hash = decodeContentHash(all.substr(data, static_cast<size_t>(size)));
        // A record with a non-number name, data of the wrong length or another suffix is skipped,
        // but the walk still moves past its data.
        if (key >= 0 && hash && name.ends_with(kHashEntrySuffix))
            hashes.byNumber_.emplace_back(key, *hash);
        pos = data + static_cast<size_t>(size);
    }
    // Written in file-number order by a scan; sorted anyway for a container made
    // otherwise. The first entry of a number counts, as lookups by name take it.
    std::stable_sort(hashes.byNumber_.begin(), hashes.byNumber_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return hashes;
}

std::optional<std::uint64_t> ContentHashes::find(std::int64_t number) const
{
    // Binary search over the sorted table; because the sort is stable, a number stored twice
    // resolves to its first record.
    auto it = std::lower_bound(byNumber_.begin(), byNumber_.end(), number,
                               [](const auto& entry, std::int64_t n) { return entry.first < n; });
    if (it == byNumber_.end() || it->first != number)
        return std::nullopt;
    return it->second;
}

} // namespace verolith::store
