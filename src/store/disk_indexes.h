#pragma once
// The two in-memory container indexes of a catalogued disk, built from its containers
// "ico.fld" and "descr.fld" or loaded from "ico.idx" and "descr.idx" in its folder.

#include "store/sort_array.h"

#include <filesystem>

namespace verolith::store {

// Walks both containers of the disk folder; each index becomes the records of its
// container's keyed entries (empty for a missing or damaged container), sorted, and is
// written to its index file.
void rebuildDiskIndexes(const std::filesystem::path& diskFolder, TSortArray& ico, TSortArray& descr);

// Reads both index files; when either is missing both are rebuilt first. An index file
// that cannot be read gives an empty index; a trailing part record is ignored.
void loadDiskIndexes(const std::filesystem::path& diskFolder, TSortArray& ico, TSortArray& descr);

} // namespace verolith::store
