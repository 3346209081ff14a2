#pragma once
// Entries of "disks.fld" that change together with a disk (a disc's icons, its
// information file): the whole new container is written beside the old one, so the
// disk commit can swap it in with the disk folder and "CD.lst" in one step.

#include <filesystem>
#include <string>
#include <vector>

namespace verolith::store {

struct NamedEntry {
    std::string name;
    std::string data;
};

// `target` becomes the container with every old entry of each given name removed and
// the given entries appended in order, written whole and flushed. A missing container
// counts as empty. False, and no target left behind, on any failure.
[[nodiscard]] bool writeUpdatedContainer(const std::filesystem::path& container, const std::filesystem::path& target,
                                         const std::vector<NamedEntry>& entries);

} // namespace verolith::store
