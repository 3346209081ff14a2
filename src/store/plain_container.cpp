/*
 * Finds, reads, deletes, appends and replaces named entries of a container, matching names with A
 * to Z folded. Lookups walk the entry headers with EntryWalker from an offset. Deletion and
 * replacement rewrite the container without the byte ranges of the matched entries, and a
 * replacement's new entry is written in that same rewrite.
 */
#include "store/plain_container.h"

#include "text/codepage.h"

namespace verolith::store {
namespace fs = std::filesystem;

namespace {

// True when both paths name one existing file, or otherwise when their weakly canonical forms
// match, which also covers a destination not yet created.
bool sameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec) && !ec;
}

} // namespace

std::optional<EntryHeader> findNamedEntry(const ContainerFile& file, std::int64_t from, std::string_view name)
{
    if (!file.isOpen())
        return std::nullopt;
    EntryWalker walker(file, from);
    EntryHeader h;
    while (walker.next(h)) {
        if (text::equalsIgnoreAsciiCase(h.name, name))
            return h;
    }
    return std::nullopt;
}

// Returns every match, each as the range from its header's start to its end; damaged reports the
// walker's state even when matches were found.
std::vector<ByteRange> findAllNamedEntries(const ContainerFile& file, std::int64_t from, std::string_view name,
                                           bool* damaged)
{
    if (damaged)
        *damaged = false;
    std::vector<ByteRange> found;
    if (!file.isOpen())
        return found;
    EntryWalker walker(file, from);
    EntryHeader h;
    while (walker.next(h)) {
        if (text::equalsIgnoreAsciiCase(h.name, name))
            found.push_back({h.start, h.end() - h.start});
    }
    if (damaged)
        *damaged = walker.damaged();
    return found;
}

bool readNamedEntry(const fs::path& container, std::string_view name, std::string& stream)
{
    // Cleared first, so any false result leaves stream empty; only the first match is read.
    stream.clear();
    if (name.empty())
        return false;
    ContainerFile file(container);
    auto h = findNamedEntry(file, 0, name);
    return h && file.readData(h->dataOffset, h->size, stream);
}

bool deleteNamedEntry(const fs::path& container, std::string_view name)
{
    ContainerFile file(container);
    auto h = findNamedEntry(file, 0, name);
    if (!h)
        return false;
    // Only the first match is removed.
    const ByteRange drop[] = {{h->start, h->end() - h->start}};
    return rewriteContainerWithout(container, drop);
}

bool appendNamedEntry(const fs::path& container, std::string_view name, std::string_view stream)
{
    return appendEntry(container, name, stream).has_value();
}

bool replaceNamedEntry(const fs::path& container, std::string_view name, std::string_view stream)
{
    std::vector<ByteRange> old;
    // The name "-1" is never looked up, so it always appends a new entry.
    if (name != "-1") {
        ContainerFile file(container);
        old = findAllNamedEntries(file, 0, name);
    }
    if (old.empty())
        return appendNamedEntry(container, name, stream);
    std::string entry = encodeEntryHeader(name, static_cast<std::int64_t>(stream.size()));
    if (entry.empty())
        return false;
    entry.append(stream);
    // All old copies are dropped and the new entry is added in one rewrite.
    return rewriteContainerWithout(container, old, {}, entry);
}

bool moveEntry(const fs::path& source, std::string_view oldName, const fs::path& destination, std::string_view newName)
{
    std::string data;
    readNamedEntry(source, oldName, data);
    if (!data.empty()) {
        if (!replaceNamedEntry(destination, newName, data))
            return false;
        // The replace already took the old entry away; deleting "it" again would
        // delete the entry just written.
        if (newName != "-1" && text::equalsIgnoreAsciiCase(oldName, newName) && sameFile(source, destination))
            return true;
    }
    // Returns true whatever the delete gives.
    deleteNamedEntry(source, oldName);
    return true;
}

} // namespace verolith::store
