// Group slots edited by number: the first free slot takes a new group, a removed
// group's later slots move up.

#include "store/disk_list.h"
#include "store/group_slots.h"

#include <gtest/gtest.h>

using namespace verolith::store;

TEST(GroupSlots, InsertTakesTheFirstFreeSlotAndGrowsWhenFull)
{
    std::vector<std::int32_t> slots{3, -1, 5};
    EXPECT_TRUE(insertIntoGroupSlots(slots, 8));
    EXPECT_EQ(slots, (std::vector<std::int32_t>{3, 8, 5}));
    EXPECT_FALSE(insertIntoGroupSlots(slots, 5));
    EXPECT_TRUE(insertIntoGroupSlots(slots, 9));
    ASSERT_EQ(slots.size(), 3 + kGroupSlotStep);
    EXPECT_EQ(slots[3], 9);
    EXPECT_EQ(slots.back(), kFreeGroupSlot);
}

TEST(GroupSlots, RemoveShiftsTheLaterSlotsForward)
{
    std::vector<std::int32_t> slots{3, 5, 3, 7};
    EXPECT_TRUE(removeFromGroupSlots(slots, 3));
    // Only the first slot of the number goes.
    EXPECT_EQ(slots, (std::vector<std::int32_t>{5, 3, 7, -1}));
    EXPECT_FALSE(removeFromGroupSlots(slots, 4));
    EXPECT_EQ(slots, (std::vector<std::int32_t>{5, 3, 7, -1}));
}
