#pragma once
// The disk list and the disk groups, kept together in the data folder's "CD.lst":
// group lines "[name=number]" first, then one line per disk of seven "*"-ended
// fields. Text stays stored Windows-1251 catalogue text here; the views convert it
// with text::displayText.

#include "store/catalogue_cleanup.h"
#include "store/disk_commit.h"
#include "store/sort_array.h"
#include "store/write_error.h"

#include <QStringView>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::store {

inline constexpr char kDiskListFileName[] = "CD.lst";

constexpr std::int32_t kDiscKind = 1;   // scanned from a CD drive
constexpr std::int32_t kFolderKind = 2; // a scanned folder of a hard disk

// Group slots come in steps of this many; -1 marks a free slot.
constexpr size_t kGroupSlotStep = 20;
constexpr std::int32_t kFreeGroupSlot = -1;

// The pseudo-group "Все", never stored: every disk is in it.
constexpr std::int32_t kAllDisksGroup = 0;
// A number no disk is a member of.
constexpr std::int32_t kNoDisksGroup = -1;

// One catalogued disk. Field names follow the catalogue's record.
struct TCDInfo {
    std::string Name;
    std::string VolLabel; // the volume label, or the full path of a scanned folder
    std::string DiskId;
    // Kept with the disk information, not in "CD.lst".
    std::string Producer;
    std::string DiscColor;
    std::int64_t DiskSize = 0; // bytes
    std::int32_t FolderCount = 0;
    std::int32_t FileCount = 0;
    std::int32_t MediaSizeIndex = -1;
    std::int32_t DiscTypeIndex = -1;
    std::int32_t Kind = kDiscKind;
    std::vector<std::int32_t> Groups = std::vector<std::int32_t>(kGroupSlotStep, kFreeGroupSlot);
    TSortArray IcoIndex;
    TSortArray DescrIndex;
};

class CatalogueLock;

struct DiskGroup {
    std::string name; // stored text
    std::int32_t number = 0;
};

// The disk list as the main window owns it. Records sit on the heap so that views
// may point at them while the list is sorted or grows.
struct DiskList {
    std::vector<DiskGroup> groups; // alphabetical once loaded, without "Все"
    std::vector<std::unique_ptr<TCDInfo>> disks;
    // The disk list view's sort direction, toggled by its column header; set at start.
    bool sortFlag = true;
    // Set once the first load has finished; nothing writes "CD.lst" before that, so a
    // failed start can never overwrite the user's catalogue with an empty one.
    bool loaded = false;
    // "CD.lst" as last read or written here: another program's change shows as a
    // different stamp (every write renames a new file into place).
    struct FileStamp {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = -1, modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    } stamp;
};

// --- The file format ------------------------------------------------------------

// Groups and disks in file order. Damaged lines never fail: unreadable numbers read
// as 0 (sizes, counts) or -1 (group slots), group lines without a number are skipped.
// Of several lines with one disk id the first wins: two records would share one folder.
// `diskRead` (optional) is told the number of disks read so far after each disk line.
using DiskReadProgress = std::function<void(std::size_t disksRead)>;
DiskList parseDiskList(std::string_view bytes, const DiskReadProgress& diskRead = {});
// One trimmed line of each kind. A group line without a readable number gives nothing.
[[nodiscard]] std::optional<DiskGroup> parseGroupLine(std::string_view line);
TCDInfo parseDiskLine(std::string_view line);
std::vector<std::int32_t> parseGroupSlots(std::string_view field);

// The whole file: group lines in list order, then disk lines, each ended by CR LF.
// A disk line is kept readable: the reader cuts everything after the disk id to 255
// characters, so names and labels that would not fit are shortened in the file
// (group numbers are dropped only when they would not fit even with empty names).
std::string serializeDiskList(const DiskList& list);
// The same with the disks given in their file order (a change not yet made in the list).
std::string serializeDiskList(const std::vector<DiskGroup>& groups, const std::vector<const TCDInfo*>& disks);
std::string formatDiskLine(const TCDInfo& disk);
std::string formatGroupLine(const DiskGroup& group);

// --- Loading and saving -----------------------------------------------------------

enum class LoadStatus {
    Loaded,
    CreateFailed, // "CD.lst" was missing and could not be created
    ReadFailed,
};

struct LoadResult {
    LoadStatus status = LoadStatus::ReadFailed;
    CleanupReport cleanup;
};

// (Re)loads "CD.lst" for a writer, creating it empty when missing: groups sorted
// alphabetically, clean-up of unfinished disks, disk list sorted, loaded flag set. On
// failure the list is left as it was.
[[nodiscard]] LoadResult loadDiskList(const CatalogueLock& lock, DiskList& list, bool baseVersionBelow14,
                                      const DiskReadProgress& diskRead = {});

// The same for a reader, which writes nothing: a missing "CD.lst" is an empty list,
// and disks whose scan never finished are left out, not deleted.
[[nodiscard]] LoadResult readDiskList(const std::filesystem::path& dataFolder, DiskList& list,
                                      const DiskReadProgress& diskRead = {});

// The stamp of "CD.lst" as it is now.
DiskList::FileStamp diskListStamp(const std::filesystem::path& dataFolder);

// True when "CD.lst" is no longer the file this list was loaded from or saved as.
[[nodiscard]] bool diskListChangedOnDisk(const std::filesystem::path& dataFolder, const DiskList& list);

// Loads the list again (with the disks' container indexes) when another program
// changed "CD.lst"; true when it did.
[[nodiscard]] bool reloadIfChanged(const CatalogueLock& lock, DiskList& list);

enum class SaveStatus {
    Saved,
    NotLoaded, // nothing written: the list was never loaded
    WriteFailed,
};

// Rewrites "CD.lst" whole (through a temporary file) from the list's groups and disks.
[[nodiscard]] SaveStatus saveDiskList(const CatalogueLock& lock, DiskList& list, WriteError* error = nullptr);

// --- Lookups and groups -------------------------------------------------------------

// The ids of the disks, in the list's order.
std::vector<std::string> diskIdsOf(const DiskList& list);
// Exact, case-sensitive comparison of ids.
TCDInfo* findDiskById(const DiskList& list, std::string_view diskId);
// The disk whose label (a folder's path) equals the text, letters folded through
// Windows-1251.
TCDInfo* findDiskByVolLabel(const DiskList& list, std::string_view volLabel);
// Index into list.groups, or -1. (The group box shows "Все" before them.)
int findGroupIndex(const DiskList& list, std::int32_t groupNumber);

// 0 -> every disk, -1 -> none, else the number must be in the disk's Groups.
[[nodiscard]] bool isGroupMember(const TCDInfo& disk, std::int32_t groupNumber);
// Puts the number into the first free slot, growing the slots by 20 when none is
// free. False when nothing changed (already a member, or not a real group number).
bool joinGroup(TCDInfo& disk, std::int32_t groupNumber);

// --- Editing ------------------------------------------------------------------------

enum class RenameStatus {
    Unchanged, // the new name is the current one
    Renamed,   // name set, list re-sorted, "CD.lst" saved
    NotSaved,  // "CD.lst" could not be written: the name stays as it was
};

// Renames a disk of the list to the text the user typed; the text is stored through
// the catalogue's escape, so "*", "[" and line breaks cannot break the file.
[[nodiscard]] RenameStatus renameDisk(const CatalogueLock& lock, DiskList& list, TCDInfo& disk, QStringView newName);

enum class DeleteStatus {
    Deleted,  // folder and record gone, "CD.lst" saved (or finished by the next writer)
    NotFound, // no disk with this id; nothing touched
    Failed,   // nothing changed; `error` says why
};

struct DeleteResult {
    DeleteStatus status = DeleteStatus::Failed;
    WriteError error;
};

// Deletes the disk folder of the disk with this id, removes the record and saves
// "CD.lst", as one change. The disk's entries in "disks.fld" are left alone.
[[nodiscard]] DeleteResult deleteDisk(const CatalogueLock& lock, DiskList& list, std::string_view diskId,
                                      const FaultHook& fault = {});

} // namespace verolith::store
