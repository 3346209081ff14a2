#pragma once
// A change of one indexed container of a disk folder ("descr.fld" and its "descr.idx")
// made all or nothing: the change runs on copies of both in the disk folder's ".next"
// folder, which then replace them in one journalled step. A kill at any moment leaves
// the container and its index both as before or both as after.

#include "store/disk_commit.h"
#include "store/sort_array.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace verolith::store {

class CatalogueLock;

// `change` gets the copy of `index` and the path of the container's copy; false leaves
// everything as it was. Once the change is decided (committed, or pending for the next
// writer to finish), `index` is the changed index.
[[nodiscard]] CommitResult
changeIndexedContainer(const CatalogueLock& lock, std::string_view diskId, const std::string& containerName,
                       TSortArray& index, const std::function<bool(TSortArray&, const std::filesystem::path&)>& change,
                       const FaultHook& fault = {});

} // namespace verolith::store
