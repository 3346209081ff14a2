#pragma once
// Files that are on the catalogued disks more than once: the same name and size, the
// same size and date, or the same content hash. Works over the listings as they are,
// archive members included (and, by hash, listed archives that have a stored hash), in
// one pass that keeps a 64-bit fingerprint and the place of each file: only the files
// whose fingerprint came up twice are read again, so ten million entries fit in a few
// hundred megabytes.

#include "store/catalogue_records.h"
#include "store/disk_list.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace verolith::dups {

enum class DuplicateKey {
    NameSize, // name (letter case ignored) and size
    SizeDate, // size and modification date
    // The content hash where the scan stored one; files without a hash are compared by
    // name and size among themselves. Listed archives take part only by a stored hash.
    Hash,
};

struct DuplicateQuery {
    DuplicateKey by = DuplicateKey::NameSize;
    std::int64_t minSize = 1; // smaller files are left out (empty files waste nothing)
};

struct DuplicateGroup {
    std::int64_t size = 0;
    // Ordered by disk (in the order the disks were given), then path, then name.
    std::vector<store::TFileInfo> entries;

    // The space the copies beyond the first take.
    std::int64_t wasted() const { return size * static_cast<std::int64_t>(entries.size() - 1); }
};

// The disks are read by a few threads at once: the callbacks come from any of them,
// one at a time.
struct DuplicateCallbacks {
    // Called after each disk; total is the number of disks.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // Asked between disks and every 65 536 lines.
    std::function<bool()> stopRequested;
};

struct DuplicateRun {
    // Largest wasted space first.
    std::vector<DuplicateGroup> groups;
    bool stopped = false;
    // Disks whose listing could not be read (their ids).
    std::vector<std::string> unreadableDisks;
};

DuplicateRun findDuplicates(const std::filesystem::path& dataFolder, const std::vector<const store::TCDInfo*>& disks,
                            const DuplicateQuery& query, const DuplicateCallbacks& callbacks = {});

// The groups one after another, as the results page lists them.
std::vector<store::TFileInfo> flattenGroups(const std::vector<DuplicateGroup>& groups);

} // namespace verolith::dups
