/*
 * Saves a disk's details as one commit and keeps the in-memory list in step with the outcome.
 * saveDiskDetails writes the new fields into the list record first, re-sorting the list if the
 * name changed, and serialises the whole list. It passes that list, with the info file,
 * description and notes entries, to commitDiskDetails. When the commit fails, the saved fields go
 * back and the list is re-sorted; otherwise the record keeps the new values and the list stamp is
 * refreshed.
 */
#include "store/disk_details.h"

#include "store/catalogue_lock.h"
#include "store/disk_list.h"
#include "store/disk_order.h"

#include <cerrno>
#include <utility>

namespace verolith::store {

namespace {

// The fields the details touch, to put back when the change fails.
struct ListFields {
    std::string name;
    std::vector<std::int32_t> groups;
    std::string producer;
    std::string colour;
    std::int32_t mediaSizeIndex;
    std::int32_t discTypeIndex;

    static ListFields of(const TCDInfo& disk)
    {
        return {disk.Name, disk.Groups, disk.Producer, disk.DiscColor, disk.MediaSizeIndex, disk.DiscTypeIndex};
    }
    void applyTo(TCDInfo& disk) const
    {
        disk.Name = name;
        disk.Groups = groups;
        disk.Producer = producer;
        disk.DiscColor = colour;
        disk.MediaSizeIndex = mediaSizeIndex;
        disk.DiscTypeIndex = discTypeIndex;
    }
};

} // namespace

CommitResult saveDiskDetails(const CatalogueLock& lock, DiskList& list, std::string_view diskId,
                             const DiskDetails& details, const FaultHook& fault)
{
    CommitResult result;
    TCDInfo* disk = findDiskById(list, diskId);
    // An unknown id or a list that was never loaded fails with ENOENT on "CD.lst" before anything
    // is touched.
    if (!disk || !list.loaded) {
        result.error = {ENOENT, lock.dataFolder() / kDiskListFileName};
        return result;
    }
    const ListFields before = ListFields::of(*disk);
    const ListFields after{
        details.name,           details.groups,       details.properties.producer, details.properties.colour,
        details.mediaSizeIndex, details.discTypeIndex};
    // A re-sort is needed only for a name change; the other fields leave the order as it is.
    const bool renamed = before.name != after.name;
    after.applyTo(*disk);
    if (renamed)
        sortDiskList(list.disks, list.sortFlag);
    const std::string listBytes = serializeDiskList(list);
    // All three entries go out on every save, whether or not the dialog changed them.
    std::vector<NamedEntry> entries{{infoEntryName(diskId), formatInfoFile(details.properties)},
                                    {descriptionEntryName(diskId), details.description},
                                    {notesEntryName(diskId), details.notes}};
    result = commitDiskDetails(lock, diskId, listBytes, entries, fault);
    // Pending counts as saved here: the change is decided and will be finished, so the record
    // keeps its new values.
    if (result.status == CommitStatus::Failed) {
        before.applyTo(*disk);
        if (renamed)
            sortDiskList(list.disks, list.sortFlag);
        return result;
    }
    // The stamp is re-read so the list's own save does not look like a change made by someone
    // else.
    list.stamp = diskListStamp(lock.dataFolder());
    return result;
}

} // namespace verolith::store
