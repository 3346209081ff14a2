#pragma once
// Making the name index: each listing read once as the search reads it, the sections of
// unchanged listings taken over from the present index, each section written to the
// new file as soon as it is made, the file put in place whole.

#include "index/name_index_format.h"
#include "store/disk_list.h"
#include "store/write_error.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::store {
class CatalogueLock;
}

namespace verolith::index {

// One listing's section as made from it. Its buffers keep their room from one listing
// to the next.
struct SectionData {
    std::string diskId;
    store::FileIdentity listing;
    std::uint32_t lineCount = 0;
    std::vector<FolderEntry> entries;
    std::string lengths;
    std::string folders;
    std::vector<NameBlock> blocks;
    std::string filters; // the folder filter, then one per block
    std::string names;
};

// False when the listing cannot be read whole, or is too large for the format (more
// than 4 GiB of names or folder lines, or 2^32 lines): its disk is then searched
// without the index. The listing is read into `buffer`.
[[nodiscard]] bool indexListing(const std::filesystem::path& listing, std::string_view diskId, SectionData& into,
                                std::string& buffer);

struct IndexBuildReport {
    std::size_t indexedDisks = 0; // made anew
    std::size_t keptDisks = 0;    // taken over unchanged
    std::uint64_t lines = 0;      // entries of the index
    std::uint64_t fileSize = 0;
};

// Writes the index of every disk of the list that has a listing. The lock shows the
// caller may write; the catalogue itself is never changed. On failure the previous
// index (if any) stays, and the error tells why.
store::WriteError writeNameIndex(const store::CatalogueLock& lock, const store::DiskList& disks,
                                 IndexBuildReport* report = nullptr);
// The same for the disks of these ids, in this order.
store::WriteError writeNameIndex(const store::CatalogueLock& lock, const std::vector<std::string>& diskIds,
                                 IndexBuildReport* report = nullptr);

} // namespace verolith::index
