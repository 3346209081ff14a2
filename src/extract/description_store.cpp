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
    if (onWriteFailure_ && store::isFatalWriteError(errno))
        onWriteFailure_({errno, diskFolder_ / container});
    return false;
}

bool DescriptionStore::storeDescription(std::int64_t number, std::string_view suffix)
{
    std::string name = std::to_string(number);
    name += suffix;
    if (!add(descrIndex_, kDescriptionContainerName, name, stream_))
        return false;
    descrCount_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool DescriptionStore::storeThumbnail(std::int64_t number)
{
    if (!add(icoIndex_, kIconContainerName, std::to_string(number) + ".jpg", stream_))
        return false;
    descrCount_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool DescriptionStore::storeIcon(std::int64_t number, std::string_view suffix, std::string_view icon)
{
    std::string name = std::to_string(number);
    name += suffix;
    return add(icoIndex_, kIconContainerName, name, icon);
}

bool DescriptionStore::storeHash(std::int64_t number, std::uint64_t hash)
{
    if (!hashIndex_)
        return false;
    return add(*hashIndex_, store::kHashContainerName, std::to_string(number) + store::kHashEntrySuffix,
               store::encodeContentHash(hash));
}

bool DescriptionStore::storeCopied(std::string_view container, std::string_view name, std::string_view data)
{
    const bool descriptions = container == kDescriptionContainerName;
    const bool icons = container == kIconContainerName;
    store::TSortArray* index = descriptions ? &descrIndex_ : icons ? &icoIndex_ : hashIndex_;
    if (!index || !(descriptions || icons || container == store::kHashContainerName))
        return false;
    if (!add(*index, std::string(container).c_str(), name, data))
        return false;
    if (descriptions || (icons && name.ends_with(".jpg")))
        descrCount_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

} // namespace verolith::extract
