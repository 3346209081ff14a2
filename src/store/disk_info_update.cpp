/*
 * Writes a complete new disks container to a separate target: first the new entries are encoded
 * into a tail, then the old container is copied without every range holding one of their names,
 * and the tail is appended. A container that does not exist counts as empty, so the target is just
 * the tail.
 */
#include "store/disk_info_update.h"

#include "store/container_entry.h"
#include "store/file_io.h"
#include "store/plain_container.h"

#include <unistd.h>

#include <algorithm>

namespace verolith::store {

bool writeUpdatedContainer(const std::filesystem::path& container, const std::filesystem::path& target,
                           const std::vector<NamedEntry>& entries)
{
    std::string tail;
    for (const NamedEntry& entry : entries) {
        std::string header = encodeEntryHeader(entry.name, static_cast<std::int64_t>(entry.data.size()));
        // An entry whose header cannot be encoded fails the whole update before any file is
        // touched.
        if (header.empty())
            return false;
        tail += header;
        tail += entry.data;
    }
    ContainerFile file(container);
    if (!file.isOpen()) {
        std::error_code ec;
        // symlink_status also catches a dangling link, so such a path is never treated as a
        // missing container.
        if (std::filesystem::exists(std::filesystem::symlink_status(container, ec)))
            return false; // there but unreadable: never replaced by a container without its entries
        if (writeFileAtomically(target, tail))
            return true;
        ::unlink(target.c_str());
        return false;
    }
    std::vector<ByteRange> drop;
    for (const NamedEntry& entry : entries)
        for (const ByteRange& range : findAllNamedEntries(file, 0, entry.name))
            drop.push_back(range);
    // Two entries with one name yield the same ranges twice. Sorting by start and dropping equal
    // starts keeps each range once.
    std::sort(drop.begin(), drop.end(), [](const ByteRange& a, const ByteRange& b) { return a.start < b.start; });
    drop.erase(std::unique(drop.begin(), drop.end(),
                           [](const ByteRange& a, const ByteRange& b) { return a.start == b.start; }),
               drop.end());
    return writeContainerWithout(container, target, drop, {}, tail);
}

} // namespace verolith::store
