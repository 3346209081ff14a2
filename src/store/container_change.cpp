/*
 * Runs one change of a disk's indexed container on copies in the disk folder's ".next" folder,
 * then hands the result to the journalled commit. The caller's index is replaced only when the
 * commit did not fail.
 */
#include "store/container_change.h"

#include "store/catalogue_lock.h"
#include "store/disk_commit.h"
#include "store/disk_id.h"
#include "store/file_io.h"
#include "store/indexed_container.h"

#include <cerrno>

namespace verolith::store {
namespace fs = std::filesystem;

CommitResult changeIndexedContainer(const CatalogueLock& lock, std::string_view diskId,
                                    const std::string& containerName, TSortArray& index,
                                    const std::function<bool(TSortArray&, const fs::path&)>& change,
                                    const FaultHook& fault)
{
    CommitResult result;
    const auto folder = diskFolderPath(lock.dataFolder(), diskId);
    if (!folder) {
        result.error = {EINVAL, lock.dataFolder() / ("CD" + std::string(diskId))};
        return result;
    }
    const fs::path next = *folder / kNextFilesFolder;
    const fs::path container = next / containerName;
    auto fail = [&](const fs::path& path) {
        // errno is cleared before the change, so a change that returns false without a system
        // error leaves result.error unset. Either way, .next is removed.
        if (errno != 0)
            result.error = writeErrorFromErrno(path);
        removeTree(next);
        return result;
    };
    // A decided change still pending may be this folder's; once none is, what an
    // undecided earlier change left there is never to be used.
    if (!noChangePending(lock.dataFolder())) {
        result.error = {EBUSY, next};
        return result;
    }
    // Clears anything an undecided earlier change left behind, so the copy starts from an empty
    // folder.
    removeTree(next);
    std::error_code ec;
    if (!fs::create_directory(next, ec)) {
        errno = ec.value();
        return fail(next);
    }
    const fs::path current = *folder / containerName;
    // A container that has not been written yet is not copied; the change then creates it inside
    // .next.
    if (fs::exists(current, ec)) {
        if (!fs::copy_file(current, container, ec)) {
            errno = ec.value();
            return fail(container);
        }
    }
    TSortArray changed = index;
    errno = 0;
    if (!change(changed, container))
        return fail(container);
    const fs::path indexPath = indexPathOf(container);
    if (!saveIndex(changed, indexPath))
        return fail(indexPath);
    result = commitDiskFiles(lock, diskId, fault);
    // Committed and pending both count as decided, so the in-memory index follows the files.
    if (result.status != CommitStatus::Failed)
        index = std::move(changed);
    return result;
}

} // namespace verolith::store
