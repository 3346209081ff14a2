/*
 * Carries out the journalled change through two functions. commit writes the new list, the new
 * disk container and the journal, then calls finishChange for the renames; noChangePending and
 * recoverInterruptedChange call finishChange again from a journal found on disk. The journal's
 * first line picks the kind of change: a staging name swaps in a new disk folder, "-" removes the
 * folder, "=" keeps it, and "+" keeps it while moving in its ".next" files. Each step of
 * finishChange first checks that its source still exists, so a repeat run after a kill resumes
 * where the last one stopped. removeInterruptedWriteLeftovers clears leftovers only once nothing
 * is pending.
 */
#include "store/disk_commit.h"

#include "store/catalogue_lock.h"
#include "store/disk_id.h"
#include "store/disk_info.h"
#include "store/disk_list.h"
#include "store/file_io.h"
#include "text/fields.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace verolith::store {
namespace fs = std::filesystem;

namespace {

constexpr char kJournalName[] = ".change";
constexpr char kNextListName[] = "CD.lst.next";
constexpr char kNextDisksName[] = "disks.fld.next";
constexpr char kStagingPrefix[] = ".staging-";
constexpr char kSetAsidePrefix[] = ".old-";
constexpr char kNoStaging[] = "-";  // the disk folder goes
constexpr char kKeepFolder[] = "="; // the disk folder stays; only the files change
constexpr char kMoveFiles[] = "+";  // the disk folder stays; its ".next" files replace theirs

bool present(const fs::path& path)
{
    std::error_code ec;
    // symlink_status makes a link count as present even when its target is gone; a failing status
    // call reads as absent.
    return fs::exists(fs::symlink_status(path, ec));
}

// POSIX rename, which replaces an existing file at the target in one step; failure is reported as
// false rather than thrown.
bool renamePath(const fs::path& from, const fs::path& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

fs::path setAsidePath(const fs::path& dataFolder, const std::string& diskFolderName)
{
    return dataFolder / (kSetAsidePrefix + diskFolderName);
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

struct Journal {
    std::string staging; // folder name in the data folder, "-" for a removal, "=" to keep
    std::string diskFolder;
};

// Gives nothing when the journal is missing, has fewer than two lines, or names anything other
// than one plain entry of the data folder. A name like ".." or "a/b" is refused, so finishChange
// never renames or deletes outside the data folder.
std::optional<Journal> readJournal(const fs::path& dataFolder)
{
    auto bytes = readWholeFile(dataFolder / kJournalName);
    if (!bytes)
        return std::nullopt;
    text::LineReader lines(*bytes);
    Journal journal;
    std::string_view line;
    if (!lines.next(line))
        return std::nullopt;
    journal.staging = line;
    if (!lines.next(line))
        return std::nullopt;
    journal.diskFolder = line;
    // Only names inside the data folder, as this program writes them.
    auto plain = [](const std::string& name) {
        return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
    };
    if (!plain(journal.staging) || !plain(journal.diskFolder))
        return std::nullopt;
    return journal;
}

// The files of the disk folder's ".next" folder replace the files of their names, each
// rename once, so a kill half-way is finished by repeating it.
bool moveNextFiles(const fs::path& disk, const FaultHook& fault)
{
    const fs::path next = disk / kNextFilesFolder;
    std::error_code ec;
    std::vector<fs::path> files;
    // The whole list is collected before any rename, so moving entries out cannot disturb the
    // iteration.
    for (auto it = fs::directory_iterator(next, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        files.push_back(it->path());
    // A missing ".next" folder means an earlier run already moved its files; any other listing
    // error stops the change.
    if (ec && ec != std::errc::no_such_file_or_directory)
        return false;
    for (const fs::path& file : files) {
        if (!renamePath(file, disk / file.filename()))
            return false;
        if (fault && !fault("file-moved"))
            return false;
    }
    syncFolder(disk);
    // The folder is removed only after every file has been moved and the disk folder synced.
    return removeTree(next);
}

// Steps 3 and 4 from wherever a kill stopped them; each is done once.
bool finishChange(const fs::path& dataFolder, const Journal& journal, const FaultHook& fault)
{
    const fs::path disk = dataFolder / journal.diskFolder;
    const fs::path aside = setAsidePath(dataFolder, journal.diskFolder);
    const bool removal = journal.staging == kNoStaging;
    const bool moveFiles = journal.staging == kMoveFiles;
    // "+" also keeps the folder, so it skips the swap below and only moves its ".next" files.
    const bool keep = journal.staging == kKeepFolder || moveFiles;
    const fs::path staging = dataFolder / journal.staging;
    // While the staging folder (or, for a removal, the disk folder) is still there,
    // the disk folder holds the old disk.
    if (!keep && (removal ? present(disk) : present(staging))) {
        // The disk folder can already be gone: a new disk never had one, or an earlier run set it
        // aside before a kill.
        if (present(disk)) {
            // A stale set-aside folder of the same disk is deleted first, because rename cannot
            // replace a non-empty folder.
            if (present(aside) && !removeTree(aside))
                return false;
            if (!renamePath(disk, aside))
                return false;
            if (fault && !fault("set-aside"))
                return false;
        }
        // A removal stops after setting the folder aside; the set-aside copy is deleted at the
        // very end.
        if (!removal && !renamePath(staging, disk))
            return false;
        syncFolder(dataFolder);
        if (fault && !fault("swapped-in"))
            return false;
    }
    if (moveFiles && !moveNextFiles(disk, fault))
        return false;
    const fs::path nextDisks = dataFolder / kNextDisksName;
    // Once renamed, the ".next" file no longer exists, so a repeat run skips the rename instead of
    // failing it.
    if (present(nextDisks) && !renamePath(nextDisks, dataFolder / kDisksContainerName))
        return false;
    const fs::path next = dataFolder / kNextListName;
    if (present(next) && !renamePath(next, dataFolder / kDiskListFileName))
        return false;
    syncFolder(dataFolder);
    if (fault && !fault("list-renamed"))
        return false;
    // After the journal is gone, a restart no longer replays this change; a journal that is
    // already missing counts as removed.
    if (::unlink((dataFolder / kJournalName).c_str()) != 0 && errno != ENOENT)
        return false;
    syncFolder(dataFolder);
    if (fault && !fault("journal-removed"))
        return false;
    // The old folder goes last and its failure is ignored, because removeInterruptedWriteLeftovers
    // deletes any ".old-" folder left behind.
    removeTree(aside);
    return true;
}

} // namespace

bool noChangePending(const fs::path& dataFolder)
{
    // Without a readable journal nothing is pending; otherwise the answer is whether the change
    // can be finished now.
    if (auto journal = readJournal(dataFolder))
        return finishChange(dataFolder, *journal, {});
    return true;
}

namespace {

// `diskList` empty: "CD.lst" stays as it is.
CommitResult commit(const fs::path& dataFolder, std::string_view diskId, const std::string& stagingName,
                    std::optional<std::string_view> diskList, const FaultHook& fault,
                    const std::vector<NamedEntry>& diskInfo)
{
    CommitResult result;
    const bool moveFiles = stagingName == kMoveFiles;
    // Only a real staging folder name, such as ".staging-" plus six characters, makes newFolder
    // true; "-", "=" and "+" do not.
    const bool newFolder = stagingName != kNoStaging && stagingName != kKeepFolder && !moveFiles;
    auto folderName = diskFolderName(diskId);
    // For "+", the staged files live in the ".next" folder inside the disk folder rather than in a
    // folder of their own.
    const fs::path staging =
        moveFiles && folderName ? dataFolder / *folderName / kNextFilesFolder : dataFolder / stagingName;
    // Drops an undecided change: removes both ".next" files and any staging this change owns, then
    // returns the result still marked Failed.
    auto forget = [&] {
        ::unlink((dataFolder / kNextListName).c_str());
        ::unlink((dataFolder / kNextDisksName).c_str());
        if (newFolder || moveFiles)
            removeTree(staging);
        return result;
    };
    if (!folderName) {
        result.error = {EINVAL, dataFolder / ("CD" + std::string(diskId))};
        return forget();
    }
    // A new journal must not take the place of one still to be finished; what was
    // staged for this change is left for the next writer's clean-up.
    if (!noChangePending(dataFolder)) {
        result.error = {EBUSY, dataFolder / kJournalName};
        return result;
    }
    // The staged files are synced before the journal can name them.
    if ((newFolder || moveFiles) && !syncFolderFiles(staging)) {
        result.error = writeErrorFromErrno(staging);
        return forget();
    }
    if (fault && !fault("staged"))
        return forget();
    const fs::path next = dataFolder / kNextListName;
    ::unlink(next.c_str());
    if (diskList) {
        if (!writeFileAtomically(next, *diskList)) {
            result.error = writeErrorFromErrno(next);
            return forget();
        }
        if (fault && !fault("list-written"))
            return forget();
    }
    const fs::path nextDisks = dataFolder / kNextDisksName;
    ::unlink(nextDisks.c_str());
    if (!diskInfo.empty()) {
        if (!writeUpdatedContainer(dataFolder / kDisksContainerName, nextDisks, diskInfo)) {
            result.error = writeErrorFromErrno(nextDisks);
            return forget();
        }
        if (fault && !fault("disk-info-written"))
            return forget();
    }
    // Two lines that readJournal reads back, for example "=\r\nCD2b3c4d\r\n" for a details edit of
    // a disk whose folder is CD2b3c4d.
    std::string journal = stagingName + "\r\n" + *folderName + "\r\n";
    // Once this write succeeds the change is decided: every later stop reports Pending rather than
    // Failed, and nothing staged is removed.
    if (!writeFileAtomically(dataFolder / kJournalName, journal)) {
        result.error = writeErrorFromErrno(dataFolder / kJournalName);
        return forget();
    }
    if (fault && !fault("journal-written")) {
        result.status = CommitStatus::Pending;
        return result;
    }
    if (!finishChange(dataFolder, {stagingName, *folderName}, fault)) {
        if (errno != 0)
            result.error = writeErrorFromErrno(dataFolder / *folderName);
        result.status = CommitStatus::Pending;
        return result;
    }
    result.status = CommitStatus::Committed;
    return result;
}

} // namespace

std::optional<fs::path> makeStagingFolder(const fs::path& dataFolder, WriteError* error)
{
    // mkdtemp replaces the six X's with unique characters and creates the folder with owner-only
    // access, which the permissions call below widens.
    std::string pattern = (dataFolder / kStagingPrefix).native() + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        if (error)
            *error = writeErrorFromErrno(dataFolder);
        return std::nullopt;
    }
    // It becomes a disk folder: as open as the folders made before it, not private.
    std::error_code ec;
    // A failure to widen the permissions is ignored; the folder is still used.
    fs::permissions(pattern,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                        | fs::perms::others_exec,
                    ec);
    return fs::path(pattern);
}

CommitResult commitDiskFolder(const CatalogueLock& lock, std::string_view diskId, const fs::path& staging,
                              std::string_view diskList, const FaultHook& fault,
                              const std::vector<NamedEntry>& diskInfo)
{
    // Only the folder's name goes into the journal, so the staging folder must sit directly in the
    // data folder, where makeStagingFolder puts it.
    return commit(lock.dataFolder(), diskId, staging.filename().native(), diskList, fault, diskInfo);
}

CommitResult commitDiskDetails(const CatalogueLock& lock, std::string_view diskId, std::string_view diskList,
                               const std::vector<NamedEntry>& diskInfo, const FaultHook& fault)
{
    return commit(lock.dataFolder(), diskId, kKeepFolder, diskList, fault, diskInfo);
}

CommitResult commitDiskRemoval(const CatalogueLock& lock, std::string_view diskId, std::string_view diskList,
                               const FaultHook& fault)
{
    return commit(lock.dataFolder(), diskId, kNoStaging, diskList, fault, {});
}

CommitResult commitDiskFiles(const CatalogueLock& lock, std::string_view diskId, const FaultHook& fault)
{
    // nullopt writes no "CD.lst.next", so the list is left untouched.
    return commit(lock.dataFolder(), diskId, kMoveFiles, std::nullopt, fault, {});
}

void recoverInterruptedChange(const fs::path& dataFolder)
{
    // A readable journal is finished whatever the outcome; if finishing fails, the journal stays
    // for noChangePending to retry.
    if (auto journal = readJournal(dataFolder)) {
        finishChange(dataFolder, *journal, {});
        return;
    }
    // No journal (or one this program never wrote): the change was never decided.
    ::unlink((dataFolder / kJournalName).c_str());
    ::unlink((dataFolder / kNextListName).c_str());
    ::unlink((dataFolder / kNextDisksName).c_str());
}

std::vector<fs::path> removeInterruptedWriteLeftovers(const CatalogueLock& lock)
{
    std::vector<fs::path> removed;
    const fs::path& dataFolder = lock.dataFolder();
    // A change still to be finished may need any staged or set-aside folder.
    if (!noChangePending(dataFolder))
        return removed;
    // These are the temporary names of whole-file writes; any other file is left in place.
    auto isTemporary = [](std::string_view name) {
        return endsWith(name, kAtomicWriteSuffix) || name == "Files.Lst.tmp";
    };
    std::vector<fs::path> diskFolders;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dataFolder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().native();
        std::error_code typeEc;
        // Links to folders are not treated as folders, so no tree is removed through a link.
        const bool folder = it->is_directory(typeEc) && !it->is_symlink(typeEc);
        if (folder && (startsWith(name, kStagingPrefix) || startsWith(name, kSetAsidePrefix)))
            removed.push_back(it->path());
        else if (!folder && isTemporary(name))
            removed.push_back(it->path());
        else if (folder && name.find("CD") != std::string::npos && name[0] != '.')
            diskFolders.push_back(it->path());
    }
    // Disk folders are the non-hidden folders whose name contains "CD"; inside them only temporary
    // files and a ".next" folder are removed.
    for (const auto& folder : diskFolders)
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            std::error_code typeEc;
            const std::string name = it->path().filename().native();
            if (isTemporary(name) && it->is_regular_file(typeEc))
                removed.push_back(it->path());
            // Every decided change is finished by now: this one was never decided.
            else if (name == kNextFilesFolder && it->is_directory(typeEc) && !it->is_symlink(typeEc))
                removed.push_back(it->path());
        }
    for (const auto& path : removed)
        removeTree(path);
    return removed;
}

} // namespace verolith::store
