/*
 * Reads, writes and edits "CD.lst", which holds the group lines and one line per disk. Parsing is
 * lenient, and formatting escapes breaking bytes and fits each line within the tail the reader
 * keeps, so a written line always reads back. loadDiskList is for a writer: it creates the file
 * and cleans up unfinished disks. readDiskList is for a reader and only filters such disks out.
 * Both fill a separate list and adopt it only on success, which sets the loaded flag and the file
 * stamp. Every write re-takes the stamp, so this program's own saves are not mistaken for another
 * program's change.
 */
#include "store/disk_list.h"

#include "store/catalogue_lock.h"
#include "store/disk_id.h"
#include "store/disk_indexes.h"
#include "store/disk_order.h"
#include "store/file_io.h"
#include "store/listing_lookup.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "text/fields.h"
#include "text/numbers.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <set>

namespace verolith::store {
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kKilobyte = 1024;

// Everything after the disk id that the reader keeps.
constexpr size_t kMaxDiskLineTail = text::kMaxLine;

// Unreadable text, or a value whose byte count would overflow 64 bits, gives 0. For example, "700"
// gives 716800.
std::int64_t parseKilobytesAsBytes(std::string_view field)
{
    auto kb = text::parseInt64(field);
    if (!kb || *kb > std::numeric_limits<std::int64_t>::max() / kKilobyte
        || *kb < std::numeric_limits<std::int64_t>::min() / kKilobyte)
        return 0;
    return *kb * kKilobyte;
}

// The field-taking rule of a disk line. The remainder after each "*" is cut to 255
// characters; a field that comes out empty while the remainder holds no further "*"
// is the whole remainder (so a last field without its "*" still counts).
class FieldTaker {
public:
    explicit FieldTaker(std::string_view line) : rest_(line) {}

    bool done() const { return text::trimBlanks(rest_).empty(); }

    // Example "a*b": the first call returns "a" and leaves "b". The second call finds no "*" and
    // no further "*", so the whole remainder "b" becomes the field and nothing is left.
    std::string_view next()
    {
        size_t star = rest_.find('*');
        std::string_view field;
        if (star == std::string_view::npos) {
            rest_ = rest_.substr(0, kMaxDiskLineTail);
        } else {
            field = rest_.substr(0, star);
            rest_ = rest_.substr(star + 1, kMaxDiskLineTail);
        }
        if (field.empty() && rest_.find('*') == std::string_view::npos) {
            field = rest_;
            rest_ = {};
        }
        return field;
    }

private:
    std::string_view rest_;
};

// The bytes that would break a line of "CD.lst" go through the catalogue's escape.
// Text made by the catalogue's own conversions never holds them.
std::string storable(std::string_view s, std::string_view breaking)
{
    if (s.find_first_of(breaking) == std::string_view::npos)
        return std::string(s);
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : s) {
        if (breaking.find(c) == std::string_view::npos) {
            out.push_back(c);
            continue;
        }
        auto b = static_cast<unsigned char>(c);
        out += '<';
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
        out += '>';
    }
    return out;
}

// "[" is in this set because parseDiskList treats any line containing "[" as a group line.
constexpr std::string_view kBreaksDiskField{"*[\r\n", 4};
constexpr std::string_view kBreaksGroupName{"\r\n", 2};

// At most `length` bytes of s, never ending inside an escape "<...>".
std::string_view shortened(std::string_view s, size_t length)
{
    if (s.size() <= length)
        return s;
    std::string_view kept = s.substr(0, length);
    size_t open = kept.rfind('<');
    if (open != std::string_view::npos && kept.find('>', open) == std::string_view::npos
        && s.find('>', length) != std::string_view::npos)
        kept = kept.substr(0, open);
    return kept;
}

} // namespace

// The number lies between the last "=" and the next "]", so a name may itself contain "=". The
// name lies between the first "[" and that "=". If there is no "[" before it, the name is empty.
// Example: "[Music=3]" gives "Music", 3.
std::optional<DiskGroup> parseGroupLine(std::string_view line)
{
    size_t equals = line.rfind('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    size_t close = line.find(']', equals + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    auto number = text::parseInt32(line.substr(equals + 1, close - equals - 1));
    if (!number)
        return std::nullopt;
    size_t open = line.find('[');
    DiskGroup group;
    group.number = *number;
    if (open < equals)
        group.name = line.substr(open + 1, equals - open - 1);
    return group;
}

// Digit runs are split only by spaces and commas; any other character is skipped without
// splitting, so "1a2" reads as 12. A run that parseInt32 rejects stores -1. The slots grow by 20
// whenever they fill, so at least one free slot always follows the last number. Example: "3,5,"
// gives 3, 5, then 18 free slots.
std::vector<std::int32_t> parseGroupSlots(std::string_view field)
{
    std::vector<std::int32_t> groupSlots(kGroupSlotStep, kFreeGroupSlot);
    size_t used = 0;
    std::string digits;
    auto store = [&] {
        if (digits.empty())
            return;
        groupSlots[used++] = text::parseInt32(digits).value_or(kFreeGroupSlot);
        digits.clear();
        if (used == groupSlots.size())
            groupSlots.resize(groupSlots.size() + kGroupSlotStep, kFreeGroupSlot);
    };
    for (char c : field) {
        if (c >= '0' && c <= '9')
            digits.push_back(c);
        else if (c == ' ' || c == ',')
            store();
    }
    store();
    return groupSlots;
}

TCDInfo parseDiskLine(std::string_view line)
{
    TCDInfo disk; // the disk information fills Producer to DiscTypeIndex later
    FieldTaker fields(line);
    // Reading stops at the first field after which only blanks remain, so a short line leaves the
    // later fields at their defaults.
    for (int position = 1; position <= 7; ++position) {
        std::string_view field = fields.next();
        switch (position) {
        case 1:
            disk.DiskId = field.substr(0, kMaxDiskIdLength);
            // Any id containing "fld", letters folded, marks a scanned folder.
            if (text::toLowerCp1251(disk.DiskId).find("fld") != std::string::npos)
                disk.Kind = kFolderKind;
            break;
        // "[" is escaped here only for this file's sake; in memory it is the
        // name's own character, as the scan and the listings give it.
        case 2: disk.Name = text::currentStoredForm(field); break;
        case 3: disk.VolLabel = text::currentStoredForm(field); break;
        case 4: disk.DiskSize = parseKilobytesAsBytes(field); break;
        case 5: disk.FolderCount = text::parseInt32(field).value_or(0); break;
        case 6: disk.FileCount = text::parseInt32(field).value_or(0); break;
        case 7: disk.Groups = parseGroupSlots(field); break;
        }
        if (fields.done())
            break;
    }
    return disk;
}

DiskList parseDiskList(std::string_view bytes, const DiskReadProgress& diskRead)
{
    DiskList list;
    std::set<std::string, std::less<>> ids;
    text::LineReader reader(bytes);
    std::string_view raw;
    while (reader.next(raw)) {
        std::string_view line = text::trimBlanks(raw);
        if (line.empty())
            continue;
        if (line.find('[') != std::string_view::npos) {
            if (auto group = parseGroupLine(line))
                list.groups.push_back(std::move(*group));
        } else if (line.find('*') != std::string_view::npos) {
            auto disk = std::make_unique<TCDInfo>(parseDiskLine(line));
            // Of duplicate ids, only the first record is kept. Progress is still reported after a
            // duplicate, with the count unchanged.
            if (ids.insert(disk->DiskId).second)
                list.disks.push_back(std::move(disk));
            if (diskRead)
                diskRead(list.disks.size());
        }
    }
    return list;
}

std::string formatGroupLine(const DiskGroup& group)
{
    return "[" + storable(group.name, kBreaksGroupName) + "=" + std::to_string(group.number) + "]";
}

// The id and its "*" are not counted in `fixed`, because the reader cuts only what follows the
// id's "*". `fixed` counts the two "*" after the name and the label, the numbers with their "*",
// and the final "*".
std::string formatDiskLine(const TCDInfo& disk)
{
    // Every field below is followed by "*".
    std::string numbers = std::to_string(disk.DiskSize / kKilobyte) + "*" + std::to_string(disk.FolderCount) + "*"
                          + std::to_string(disk.FileCount) + "*";
    std::string name = storable(disk.Name, kBreaksDiskField);
    std::string label = storable(disk.VolLabel, kBreaksDiskField);
    // Name "*" label "*" numbers groups "*" must fit the tail the reader keeps.
    const size_t fixed = 2 + numbers.size() + 1;

    std::string groups;
    for (std::int32_t slot : disk.Groups) {
        // Free slots (-1) and the pseudo-group 0 are never written.
        if (slot <= 0)
            continue;
        std::string item = std::to_string(slot) + ",";
        if (fixed + groups.size() + item.size() > kMaxDiskLineTail)
            break; // would be cut or misread
        groups += item;
    }

    size_t room = kMaxDiskLineTail - std::min(kMaxDiskLineTail, fixed + groups.size());
    std::string_view nameOut = name, labelOut = label;
    if (name.size() + label.size() > room) {
        // The shorter text stays whole when it fits within half the room.
        size_t nameRoom = std::min(name.size(), std::max(room / 2, room - std::min(room, label.size())));
        nameOut = shortened(name, nameRoom);
        labelOut = shortened(label, room - nameOut.size());
    }

    std::string line = storable(disk.DiskId, kBreaksDiskField);
    line += '*';
    line += nameOut;
    line += '*';
    line += labelOut;
    line += '*';
    line += numbers;
    line += groups;
    line += '*';
    return line;
}

std::string serializeDiskList(const std::vector<DiskGroup>& groups, const std::vector<const TCDInfo*>& disks)
{
    std::string out;
    for (const auto& group : groups)
        text::appendLine(out, formatGroupLine(group));
    for (const TCDInfo* disk : disks)
        text::appendLine(out, formatDiskLine(*disk));
    return out;
}

std::string serializeDiskList(const DiskList& list)
{
    std::vector<const TCDInfo*> disks;
    for (const auto& disk : list.disks)
        disks.push_back(disk.get());
    return serializeDiskList(list.groups, disks);
}

namespace {

// A failed stat gives the default stamp, whose size of -1 no existing file has.
DiskList::FileStamp stampOf(const fs::path& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Reads and parses "CD.lst" into `loaded`; the stamp is taken before reading, so a
// change made while reading shows as a change later.
std::optional<LoadStatus> readInto(const fs::path& file, DiskList& loaded, const DiskReadProgress& diskRead)
{
    DiskList::FileStamp stamp = stampOf(file);
    auto bytes = readWholeFile(file);
    if (!bytes)
        return LoadStatus::ReadFailed;
    loaded = parseDiskList(*bytes, diskRead);
    loaded.stamp = stamp;
    return std::nullopt;
}

// The incoming disks are sorted with the list's own direction. Move-assigning the disks destroys
// the previous records, so pointers into them do not outlive a reload.
void adopt(DiskList& list, DiskList&& loaded)
{
    sortDiskList(loaded.disks, list.sortFlag);
    list.groups = std::move(loaded.groups);
    list.disks = std::move(loaded.disks);
    list.stamp = loaded.stamp;
    list.loaded = true;
}

} // namespace

LoadResult loadDiskList(const CatalogueLock& lock, DiskList& list, bool baseVersionBelow14,
                        const DiskReadProgress& diskRead)
{
    LoadResult result;
    const fs::path& dataFolder = lock.dataFolder();
    const fs::path file = dataFolder / kDiskListFileName;
    std::error_code ec;
    // The empty file is created only when the existence check itself succeeded. If the check
    // fails, the read below reports the failure instead.
    if (!fs::exists(file, ec) && !ec && !writeFileAtomically(file, {})) {
        result.status = LoadStatus::CreateFailed;
        return result;
    }
    DiskList loaded;
    if (auto failed = readInto(file, loaded, diskRead)) {
        result.status = *failed;
        return result;
    }
    sortGroups(loaded.groups);
    // Cleanup runs on the new records before they replace the list. On any earlier return the list
    // stays untouched.
    result.cleanup = cleanCatalogue(dataFolder, loaded.disks, baseVersionBelow14);
    adopt(list, std::move(loaded));
    result.status = LoadStatus::Loaded;
    return result;
}

LoadResult readDiskList(const fs::path& dataFolder, DiskList& list, const DiskReadProgress& diskRead)
{
    LoadResult result;
    const fs::path file = dataFolder / kDiskListFileName;
    std::error_code ec;
    DiskList loaded;
    // A missing "CD.lst" in an existing folder gives an empty list; a missing data folder is a
    // read failure.
    if (fs::exists(file, ec)) {
        if (auto failed = readInto(file, loaded, diskRead)) {
            result.status = *failed;
            return result;
        }
    } else if (!fs::is_directory(dataFolder, ec)) {
        result.status = LoadStatus::ReadFailed;
        return result;
    }
    // The unfinished listing of an older scan marks a disk that is not whole.
    std::erase_if(loaded.disks, [&](const std::unique_ptr<TCDInfo>& disk) {
        auto folder = diskFolderPath(dataFolder, disk->DiskId);
        return !folder || !findListingFile(dataFolder, disk->DiskId)
               || fs::exists(*folder / kUnfinishedListingName, ec);
    });
    sortGroups(loaded.groups);
    adopt(list, std::move(loaded));
    result.status = LoadStatus::Loaded;
    return result;
}

DiskList::FileStamp diskListStamp(const fs::path& dataFolder) { return stampOf(dataFolder / kDiskListFileName); }

bool diskListChangedOnDisk(const fs::path& dataFolder, const DiskList& list)
{
    return diskListStamp(dataFolder) != list.stamp;
}

bool reloadIfChanged(const CatalogueLock& lock, DiskList& list)
{
    if (!diskListChangedOnDisk(lock.dataFolder(), list))
        return false;
    // The reload passes false for the version flag. After a failed load the list and its indexes
    // stay as they were.
    if (loadDiskList(lock, list, false).status != LoadStatus::Loaded)
        return false;
    // Disks without a folder path keep the empty indexes of freshly parsed records.
    for (auto& disk : list.disks)
        if (auto folder = diskFolderPath(lock.dataFolder(), disk->DiskId))
            loadDiskIndexes(*folder, disk->IcoIndex, disk->DescrIndex);
    return true;
}

SaveStatus saveDiskList(const CatalogueLock& lock, DiskList& list, WriteError* error)
{
    if (!list.loaded)
        return SaveStatus::NotLoaded;
    const fs::path file = lock.dataFolder() / kDiskListFileName;
    if (!writeFileAtomically(file, serializeDiskList(list))) {
        if (error)
            *error = writeErrorFromErrno(file);
        return SaveStatus::WriteFailed;
    }
    // The stamp is re-taken after the write, so this save is not later seen as another program's
    // change.
    list.stamp = stampOf(file);
    return SaveStatus::Saved;
}

TCDInfo* findDiskById(const DiskList& list, std::string_view diskId)
{
    for (const auto& disk : list.disks)
        if (disk->DiskId == diskId)
            return disk.get();
    return nullptr;
}

TCDInfo* findDiskByVolLabel(const DiskList& list, std::string_view volLabel)
{
    for (const auto& disk : list.disks)
        if (text::equalsIgnoreCase(disk->VolLabel, volLabel))
            return disk.get();
    return nullptr;
}

std::vector<std::string> diskIdsOf(const DiskList& list)
{
    std::vector<std::string> ids;
    ids.reserve(list.disks.size());
    for (const auto& disk : list.disks)
        ids.push_back(disk->DiskId);
    return ids;
}

int findGroupIndex(const DiskList& list, std::int32_t groupNumber)
{
    for (size_t i = 0; i < list.groups.size(); ++i)
        if (list.groups[i].number == groupNumber)
            return static_cast<int>(i);
    return -1;
}

bool isGroupMember(const TCDInfo& disk, std::int32_t groupNumber)
{
    if (groupNumber == kAllDisksGroup)
        return true;
    if (groupNumber == kNoDisksGroup)
        return false;
    return std::find(disk.Groups.begin(), disk.Groups.end(), groupNumber) != disk.Groups.end();
}

// 0 and negative numbers are refused because no disk is stored as a member of them. The number
// takes the first free slot; when none is free, 20 slots are added and the first new one is used.
bool joinGroup(TCDInfo& disk, std::int32_t groupNumber)
{
    if (groupNumber <= 0 || isGroupMember(disk, groupNumber))
        return false;
    auto slot = std::find(disk.Groups.begin(), disk.Groups.end(), kFreeGroupSlot);
    if (slot == disk.Groups.end()) {
        size_t first = disk.Groups.size();
        disk.Groups.resize(first + kGroupSlotStep, kFreeGroupSlot);
        slot = disk.Groups.begin() + static_cast<std::ptrdiff_t>(first);
    }
    *slot = groupNumber;
    return true;
}

RenameStatus renameDisk(const CatalogueLock& lock, DiskList& list, TCDInfo& disk, QStringView newName)
{
    // Unchanged text keeps the stored bytes, even where the display could not show them.
    if (text::displayText(disk.Name) == newName)
        return RenameStatus::Unchanged;
    std::string stored = text::toCatalogueText(newName);
    if (stored == disk.Name)
        return RenameStatus::Unchanged;
    // After the swap, `stored` holds the old name, which restores the record and the list order if
    // saving fails.
    std::swap(disk.Name, stored);
    sortDiskList(list.disks, list.sortFlag);
    if (saveDiskList(lock, list) != SaveStatus::Saved) {
        disk.Name = std::move(stored);
        sortDiskList(list.disks, list.sortFlag);
        return RenameStatus::NotSaved;
    }
    return RenameStatus::Renamed;
}

DeleteResult deleteDisk(const CatalogueLock& lock, DiskList& list, std::string_view diskId, const FaultHook& fault)
{
    DeleteResult result;
    // If the save fails, the list is still as it was.
    auto it =
        std::find_if(list.disks.begin(), list.disks.end(), [&](const auto& disk) { return disk->DiskId == diskId; });
    if (it == list.disks.end()) {
        result.status = DeleteStatus::NotFound;
        return result;
    }
    std::vector<const TCDInfo*> kept;
    for (const auto& disk : list.disks)
        if (disk.get() != it->get())
            kept.push_back(disk.get());
    // The new file text is built without the disk before anything changes. The record is erased
    // only when the commit has not failed, and the stamp is then re-taken for the file the commit
    // wrote. The commit's error is passed on whatever the outcome.
    CommitResult commit = commitDiskRemoval(lock, diskId, serializeDiskList(list.groups, kept), fault);
    result.error = commit.error;
    if (commit.status == CommitStatus::Failed)
        return result;
    list.disks.erase(it);
    list.stamp = stampOf(lock.dataFolder() / kDiskListFileName);
    result.status = DeleteStatus::Deleted;
    return result;
}

} // namespace verolith::store
