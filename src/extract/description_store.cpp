#include "extract/description_store.h"

#include "store/indexed_container.h"

namespace verolith::extract {

DescriptionStore::DescriptionStore(std::filesystem::path diskFolder, store::TSortArray& descrIndex,
                                   store::TSortArray& icoIndex, std::atomic<std::int64_t>& descrCount)
    : diskFolder_(std::move(diskFolder)), descrIndex_(descrIndex), icoIndex_(icoIndex), descrCount_(descrCount)
{
}

bool DescriptionStore::storeDescription(std::int64_t number, std::string_view suffix)
{
    std::string name = std::to_string(number);
    name += suffix;
    if (!store::AddEntry(descrIndex_, diskFolder_ / kDescriptionContainerName, name, stream_))
        return false;
    descrCount_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool DescriptionStore::storeThumbnail(std::int64_t number)
{
    if (!store::AddEntry(icoIndex_, diskFolder_ / kIconContainerName, std::to_string(number) + ".jpg", stream_))
        return false;
    descrCount_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool DescriptionStore::storeIcon(std::int64_t number, std::string_view suffix, std::string_view icon)
{
    std::string name = std::to_string(number);
    name += suffix;
    return store::AddEntry(icoIndex_, diskFolder_ / kIconContainerName, name, icon);
}

} // namespace verolith::extract
