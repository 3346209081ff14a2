#pragma once
// A disk's group slots edited by number: the group editor works on copies of them.

#include <cstdint>
#include <vector>

namespace verolith::store {

// Puts n into the first free slot (-1), lengthening the slots when none is free.
// False when n is already there.
bool insertIntoGroupSlots(std::vector<std::int32_t>& groupSlots, std::int32_t n);
// Removes the first slot holding n: the later slots move one place to the front and
// the last slot becomes free. False when n is not there.
bool removeFromGroupSlots(std::vector<std::int32_t>& groupSlots, std::int32_t n);

} // namespace verolith::store
