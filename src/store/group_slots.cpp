/*
 * Edits a disk's group numbers in place, with kFreeGroupSlot marking an empty slot and the length
 * growing only in steps of kGroupSlotStep.
 */
#include "store/group_slots.h"

#include "store/disk_list.h"

#include <algorithm>

namespace verolith::store {

bool insertIntoGroupSlots(std::vector<std::int32_t>& groupSlots, std::int32_t n)
{
    if (std::find(groupSlots.begin(), groupSlots.end(), n) != groupSlots.end())
        return false;
    auto slot = std::find(groupSlots.begin(), groupSlots.end(), kFreeGroupSlot);
    if (slot == groupSlots.end()) {
        const size_t first = groupSlots.size();
        // Every new slot starts free, and n takes the first of them.
        groupSlots.resize(first + kGroupSlotStep, kFreeGroupSlot);
        slot = groupSlots.begin() + static_cast<std::ptrdiff_t>(first);
    }
    *slot = n;
    return true;
}

bool removeFromGroupSlots(std::vector<std::int32_t>& groupSlots, std::int32_t n)
{
    auto slot = std::find(groupSlots.begin(), groupSlots.end(), n);
    if (slot == groupSlots.end())
        return false;
    // Removal never changes the length, and an empty list never reaches back() because find fails
    // first.
    std::move(slot + 1, groupSlots.end(), slot);
    groupSlots.back() = kFreeGroupSlot;
    return true;
}

} // namespace verolith::store
