// Group groupSlots edited by number: the first free slot takes a new group, a removed
// group's later groupSlots move up.

#include "store/disk_list.h"
#include "store/group_slots.h"

#include <gtest/gtest.h>

using namespace verolith::store;

TEST(GroupSlots, InsertTakesTheFirstFreeSlotAndGrowsWhenFull)
{
    std::vector<std::int32_t> groupSlots{3, -1, 5};
    EXPECT_TRUE(insertIntoGroupSlots(groupSlots, 8));
    EXPECT_EQ(groupSlots, (std::vector<std::int32_t>{3, 8, 5}));
    EXPECT_FALSE(insertIntoGroupSlots(groupSlots, 5));
    EXPECT_TRUE(insertIntoGroupSlots(groupSlots, 9));
    ASSERT_EQ(groupSlots.size(), 3 + kGroupSlotStep);
    EXPECT_EQ(groupSlots[3], 9);
    EXPECT_EQ(groupSlots.back(), kFreeGroupSlot);
}

TEST(GroupSlots, RemoveShiftsTheLaterSlotsForward)
{
    std::vector<std::int32_t> groupSlots{3, 5, 3, 7};
    EXPECT_TRUE(removeFromGroupSlots(groupSlots, 3));
    // Only the first slot of the number goes.
    EXPECT_EQ(groupSlots, (std::vector<std::int32_t>{5, 3, 7, -1}));
    EXPECT_FALSE(removeFromGroupSlots(groupSlots, 4));
    EXPECT_EQ(groupSlots, (std::vector<std::int32_t>{5, 3, 7, -1}));
}
