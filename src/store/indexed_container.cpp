/*
 * Keeps the named entries of a container findable through an array of (key, entry start) records,
 * stored as little-endian pairs in a .idx file. findFrom is the shared search: it binary-searches
 * the key, then reads entry headers one by one to match the name. Adding only appends a record.
 * Deleting cuts the entry's bytes out of the container, shifts the starts of later records and
 * saves the index. Replacing deletes every match before adding. readIndexOf rebuilds from the
 * container when the index file cannot be read.
 */
#include "store/indexed_container.h"

#include "store/file_io.h"
#include "text/codepage.h"
#include "text/fields.h"

#include <algorithm>

namespace verolith::store {
namespace fs = std::filesystem;

namespace {

bool byKeyThenStart(const TSortPair& a, const TSortPair& b)
{
    // Ties on key are broken by start, so the records of one key follow the order of their entries
    // in the container.
    return a.key != b.key ? a.key < b.key : a.value < b.value;
}

TFCInfo toInfo(const EntryHeader& h)
{
    // An offset beyond 32 bits shows as -1 in the info, while dataOffset keeps the real value.
    std::int32_t offset = h.dataOffset <= INT32_MAX ? static_cast<std::int32_t>(h.dataOffset) : -1;
    return TFCInfo{h.name, h.size, offset};
}

// Walks the records of the name's key from the first match of the name on, handing each
// entry header to `visit` until it returns false.
template <typename Visit>
std::optional<TIndexedEntry> findFrom(const TSortArray& index, const ContainerFile& file, std::string_view name,
                                      Visit&& visit)
{
    std::int32_t key = entryKey(name);
    // A negative key means the name has no key, and so no record in the index.
    if (key < 0 || !file.isOpen())
        return std::nullopt;
    auto first =
        std::lower_bound(index.begin(), index.end(), key, [](const TSortPair& p, std::int32_t k) { return p.key < k; });
    // If entryKey gives 12 for "12_*", that name takes the first record of key 12 without any name
    // comparison.
    const bool firstOfKey = name == std::to_string(key) + "_*";
    for (auto it = first; it != index.end() && it->key == key; ++it) {
        auto h = file.readHeader(it->value);
        if (!h)
            return std::nullopt;
        if (firstOfKey || text::equalsIgnoreCase(h->name, name)) {
            TIndexedEntry found{toInfo(*h), static_cast<std::size_t>(it - index.begin()), h->start, h->dataOffset};
            // After the match, visit sees each later header of the same key; a visitor that
            // returns false stops at once.
            for (auto more = it + 1; more != index.end() && more->key == key; ++more) {
                auto next = file.readHeader(more->value);
                if (!next || !visit(*next))
                    break;
            }
            return found;
        }
    }
    return std::nullopt;
}

} // namespace

fs::path indexPathOf(const fs::path& container)
{
    fs::path p = container;
    p.replace_extension(".idx");
    return p;
}

std::optional<TIndexedEntry> findEntry(const TSortArray& index, const fs::path& container, std::string_view name)
{
    ContainerFile file(container);
    return findFrom(index, file, name, [](const EntryHeader&) { return false; });
}

std::vector<std::string> listEntryNames(const TSortArray& index, const fs::path& container, std::string_view name)
{
    ContainerFile file(container);
    std::vector<std::string> names;
    auto found = findFrom(index, file, name, [&](const EntryHeader& h) {
        names.push_back(h.name);
        return true;
    });
    // The found entry's name goes first, ahead of the later names that visit collected.
    if (found)
        names.insert(names.begin(), found->info.Name);
    return names;
}

bool readEntry(const TSortArray& index, const fs::path& container, std::string_view name, std::string& stream)
{
    // The stream is cleared first so that every failure leaves it empty.
    stream.clear();
    ContainerFile file(container);
    auto found = findFrom(index, file, name, [](const EntryHeader&) { return false; });
    return found && file.readData(found->dataOffset, found->info.Size, stream);
}

bool addEntry(TSortArray& index, const fs::path& container, std::string_view name, std::string_view stream)
{
    std::string_view trimmed = text::trimBlanks(name);
    if (trimmed.empty())
        return false;
    // Records hold 32-bit starts: an entry beyond them could never be found again.
    auto start = appendEntry(container, trimmed, stream, INT32_MAX);
    if (!start)
        return false;
    std::int32_t key = entryKey(trimmed);
    // A name without a key is still written to the container, but it gets no record, so the index
    // cannot find it.
    if (key >= 0)
        index.push_back({key, static_cast<std::int32_t>(*start)});
    return true;
}

bool deleteEntry(TSortArray& index, const fs::path& container, std::string_view name)
{
    // Entries may have been added since the last save; the search needs the order.
    if (!std::is_sorted(index.begin(), index.end(), byKeyThenStart))
        std::sort(index.begin(), index.end(), byKeyThenStart);
    std::int64_t start = 0, length = 0;
    {
        ContainerFile file(container);
        auto found = findFrom(index, file, name, [](const EntryHeader&) { return false; });
        if (!found)
            return false;
        // The cut runs from the entry's start, where its header is, to the end of its data.
        std::int64_t end = found->dataOffset + found->info.Size;
        // An entry running past the end cannot be cut out without guessing its length.
        if (found->info.Size < 0 || end > file.size())
            return false;
        start = found->start;
        length = end - start;
        const ByteRange drop[] = {{start, length}};
        if (!rewriteContainerWithout(container, drop))
            return false;
        index.erase(index.begin() + static_cast<std::ptrdiff_t>(found->position));
    }
    // For example, removing an entry from 100 to 160 gives a length of 60, so a record at 200
    // becomes 140, and records before 100 stay as they are.
    for (TSortPair& record : index) {
        if (record.value > start)
            record.value = static_cast<std::int32_t>(record.value - length);
    }
    saveIndex(index, indexPathOf(container));
    return true;
}

bool replaceEntry(TSortArray& index, const fs::path& container, std::string_view name, std::string_view stream)
{
    if (name != "-1") {
        // Deletion repeats until nothing matches, so every duplicate entry of the name is removed.
        while (deleteEntry(index, container, name)) {
        }
    }
    bool added = addEntry(index, container, name, stream);
    // The index is saved here because addEntry does not save the record it appends.
    saveIndex(index, indexPathOf(container));
    return added;
}

bool saveIndex(TSortArray& index, const fs::path& path)
{
    // The sort is done in place on the caller's array, which later lookups need in this order.
    std::sort(index.begin(), index.end(), byKeyThenStart);
    return writeFileAtomically(path, encodeIndex(index));
}

std::string encodeIndex(const TSortArray& index)
{
    std::string out;
    out.reserve(index.size() * 8);
    for (const TSortPair& record : index) {
        appendLe32(out, record.key);
        appendLe32(out, record.value);
    }
    return out;
}

std::optional<TSortArray> loadIndexFile(const fs::path& path)
{
    auto bytes = readWholeFile(path);
    if (!bytes)
        return std::nullopt;
    TSortArray index;
    index.reserve(bytes->size() / 8);
    // A trailing piece shorter than 8 bytes is ignored, and records are taken in file order
    // without sorting.
    for (std::size_t at = 0; at + 8 <= bytes->size(); at += 8)
        index.push_back({readLe32(bytes->data() + at), readLe32(bytes->data() + at + 4)});
    return index;
}

TSortArray buildIndex(const fs::path& container)
{
    ContainerFile file(container);
    TSortArray index;
    if (!file.isOpen())
        return index;
    EntryWalker walker(file, 0);
    EntryHeader h;
    while (walker.next(h)) {
        std::int32_t key = entryKey(h.name);
        // Entries beyond what a record can address cannot be indexed.
        if (key >= 0 && h.start <= INT32_MAX)
            index.push_back({key, static_cast<std::int32_t>(h.start)});
    }
    // A damaged container gives an empty index rather than the records read before the damage.
    if (walker.damaged())
        return {};
    std::sort(index.begin(), index.end(), byKeyThenStart);
    return index;
}

TSortArray readIndexOf(const std::filesystem::path& container)
{
    if (auto index = loadIndexFile(indexPathOf(container)))
        return *index;
    return buildIndex(container);
}

} // namespace verolith::store
