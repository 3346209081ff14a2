/*
 * Builds each file's batch of container entries and writes whole batches into the disk folder's
 * containers. The DescriptionBatch add methods copy the current stream, or the data given, into an
 * entry. Each entry is tagged with its container and with whether it counts as a description.
 * DescriptionStore::store later walks a batch's entries in order and sends each through add to its
 * index and container. It raises the shared count only for description entries that were written.
 */
#include "extract/description_store.h"

#include "store/content_hashes.h"
#include "store/indexed_container.h"

#include <cerrno>

namespace verolith::extract {

DescriptionStore::DescriptionStore(std::filesystem::path diskFolder, store::TSortArray& descrIndex,
                                   store::TSortArray& icoIndex, std::atomic<std::int64_t>& descrCount)
    : diskFolder_(std::move(diskFolder)), descrIndex_(descrIndex), icoIndex_(icoIndex), descrCount_(descrCount)
{}

bool DescriptionStore::add(store::TSortArray& index, const char* container, std::string_view name,
                           std::string_view data)
{
    errno = 0; // an entry refused for its name sets no error
    if (store::addEntry(index, diskFolder_ / container, name, data))
        return true;
    // Only errors that store::isFatalWriteError accepts reach the handler, with the container's
    // full path; any other refusal just returns false.
    if (onWriteFailure_ && store::isFatalWriteError(errno))
        onWriteFailure_({errno, diskFolder_ / container});
    return false;
}

void DescriptionBatch::addDescription(std::int64_t number, std::string_view suffix)
{
    // The stream's current contents are copied into the entry, so the next reader may refill the
    // buffer; number 12 with suffix "_MP3Info" gives "12_MP3Info".
    entries_.push_back({Container::Descriptions, true, std::to_string(number).append(suffix), stream_});
}

void DescriptionBatch::addThumbnail(std::int64_t number)
{
    // Unlike addIcon, the thumbnail is flagged as a description, so a stored thumbnail raises the
    // count.
    entries_.push_back({Container::Icons, true, std::to_string(number) + ".jpg", stream_});
}

void DescriptionBatch::addIcon(std::int64_t number, std::string_view suffix, std::string_view icon)
{
    entries_.push_back({Container::Icons, false, std::to_string(number).append(suffix), std::string(icon)});
}

void DescriptionBatch::addHash(std::int64_t number, std::uint64_t hash)
{
    entries_.push_back(
        {Container::Hashes, false, std::to_string(number) + store::kHashEntrySuffix, store::encodeContentHash(hash)});
}

bool DescriptionBatch::addCopied(std::string_view container, std::string_view name, std::string_view data)
{
    // Names are compared exactly. In the icon container, only names ending in ".jpg" (thumbnails)
    // count as descriptions.
    if (container == kDescriptionContainerName)
        entries_.push_back({Container::Descriptions, true, std::string(name), std::string(data)});
    else if (container == kIconContainerName)
        entries_.push_back({Container::Icons, name.ends_with(".jpg"), std::string(name), std::string(data)});
    else if (container == store::kHashContainerName)
        entries_.push_back({Container::Hashes, false, std::string(name), std::string(data)});
    else
        return false;
    return true;
}

void DescriptionStore::store(const DescriptionBatch& batch)
{
    for (const DescriptionBatch::Entry& e : batch.entries_) {
        bool added = false;
        switch (e.container) {
        case DescriptionBatch::Container::Descriptions:
            added = add(descrIndex_, kDescriptionContainerName, e.name, e.data);
            break;
        case DescriptionBatch::Container::Icons: added = add(icoIndex_, kIconContainerName, e.name, e.data); break;
        case DescriptionBatch::Container::Hashes:
            // With no hash index set, hash entries are dropped without a write attempt and never
            // counted.
            added = hashIndex_ && add(*hashIndex_, store::kHashContainerName, e.name, e.data);
            break;
        }
        // A refused description entry leaves the count as it was.
        if (added && e.description)
            descrCount_.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace verolith::extract
