#pragma once
// Changing a disk and "CD.lst" together, all or nothing. A scan writes its disk into a
// staging folder beside the catalogue; deleting a disk sets its folder aside; editing a
// disk's details keeps its folder. Each change then runs as one step that a kill cannot
// split:
//   1. "CD.lst.next" holds the new disk list (written whole and flushed), and
//      "disks.fld.next" the new disk information container when it changes too (or,
//      for an edit of a disk's own files, the folder ".next" in the disk folder holds
//      their new versions);
//   2. the journal ".change" names the staging folder and the disk folder: from here
//      on the change is decided and will be finished;
//   3. the old disk folder is set aside, the staging folder takes its name;
//   4. "disks.fld.next" and "CD.lst.next" are renamed over "disks.fld" and "CD.lst",
//      the journal removed, the old folder deleted.
// Taking the catalogue's lock finishes a change whose journal exists and forgets one
// whose journal was never written, so the catalogue always reads back as before or as
// after. The folders used on the way start with "." and are never taken for disks.

#include "store/disk_info_update.h"
#include "store/write_error.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace verolith::store {

class CatalogueLock;

// Lets tests stop or fail a change between its steps: called after each named step;
// false makes the change fail there as if the next write had failed.
using FaultHook = std::function<bool(std::string_view step)>;

// A fresh, empty staging folder in the data folder; nothing when it cannot be made.
[[nodiscard]] std::optional<std::filesystem::path> makeStagingFolder(const std::filesystem::path& dataFolder,
                                                                     WriteError* error = nullptr);

enum class CommitStatus {
    Committed, // the new state is on disk
    Failed,    // nothing changed: the old disk and "CD.lst" are as they were
    Pending,   // decided but not finished (a rename failed); the next lock finishes it
};

struct CommitResult {
    CommitStatus status = CommitStatus::Failed;
    WriteError error;
};

// The staged folder becomes the disk folder of `diskId` (replacing an existing one) and
// `diskList` the new "CD.lst"; each of `diskInfo` replaces the entries of its name in
// "disks.fld". The staging folder is gone afterwards in every case.
[[nodiscard]] CommitResult commitDiskFolder(const CatalogueLock& lock, std::string_view diskId,
                                            const std::filesystem::path& staging, std::string_view diskList,
                                            const FaultHook& fault = {}, const std::vector<NamedEntry>& diskInfo = {});

// `diskList` becomes the new "CD.lst" and each of `diskInfo` replaces the entries of its
// name in "disks.fld"; the disk folder of `diskId` stays as it is.
[[nodiscard]] CommitResult commitDiskDetails(const CatalogueLock& lock, std::string_view diskId,
                                             std::string_view diskList, const std::vector<NamedEntry>& diskInfo,
                                             const FaultHook& fault = {});

// The folder inside a disk folder where the new versions of some of its files are
// written before commitDiskFiles puts them in place.
inline constexpr char kNextFilesFolder[] = ".next";

// Every file of the ".next" folder of the disk folder of `diskId` replaces the file of
// its name there, all or nothing; "CD.lst" stays. The ".next" folder is gone afterwards.
[[nodiscard]] CommitResult commitDiskFiles(const CatalogueLock& lock, std::string_view diskId,
                                           const FaultHook& fault = {});

// The disk folder of `diskId` is deleted and `diskList` becomes the new "CD.lst".
[[nodiscard]] CommitResult commitDiskRemoval(const CatalogueLock& lock, std::string_view diskId,
                                             std::string_view diskList, const FaultHook& fault = {});

// Finishes a decided change or forgets an undecided one. Run by taking the lock.
void recoverInterruptedChange(const std::filesystem::path& dataFolder);

// Finishes a decided change still pending (its last renames failed); false when it
// still cannot be finished, and then no other change may begin.
[[nodiscard]] bool noChangePending(const std::filesystem::path& dataFolder);

// What interrupted writes left: staging and set-aside folders, temporary files of the
// whole-file writes in the data folder and in the disk folders. Run at start-up.
std::vector<std::filesystem::path> removeInterruptedWriteLeftovers(const CatalogueLock& lock);

} // namespace verolith::store
