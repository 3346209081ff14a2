#include "store/window_placement.h"

#include <gtest/gtest.h>

#include <limits>

using namespace verolith;
using store::WindowGeometry;

TEST(WindowPlacement, FitToScreen)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        WindowGeometry stored; // left, top, width, height
        WindowGeometry expected;
    } cases[] = {
        {{100, 50, 800, 600}, {100, 50, 800, 600}},    // fits: unchanged
        {{100, 50, 2000, 600}, {0, 50, 1024, 600}},    // too wide for the 1024 screen
        {{500, 50, 800, 600}, {0, 50, 800, 600}},      // runs off the right edge only
        {{100, 300, 800, 600}, {100, 0, 800, 600}},    // runs off the bottom edge only
        {{100, 50, 800, 900}, {100, 0, 800, 768}},     // too high
        {{-1, -1, -1, -1}, {0, 0, 1024, 768}},         // nothing stored
        {{-30, -30, 800, 600}, {0, 0, 800, 600}},      // negative position
        {{1024, 0, 0, 0}, {1024, 0, 0, 0}},            // right on the edge still fits
        {{kMax, kMax, kMax, kMax}, {0, 0, 1024, 768}}, // no overflow in the sums
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.stored.left << "," << c.stored.top << " " << c.stored.width << "x" << c.stored.height);
        EXPECT_EQ(store::fitToScreen(c.stored, 1024, 768), c.expected);
    }
}

TEST(WindowPlacement, StoredNumbers)
{
    EXPECT_EQ(store::placementNumber(std::nullopt), -1);
    EXPECT_EQ(store::placementNumber(""), -1);
    EXPECT_EQ(store::placementNumber("800px"), -1);
    EXPECT_EQ(store::placementNumber("99999999999"), -1);
    EXPECT_EQ(store::placementNumber("800"), 800);
    EXPECT_EQ(store::placementNumber("-20"), -20);
}

TEST(WindowPlacement, ComponentSizes)
{
    store::ComponentSizes sizes = {200, 150, 100, 180, 120, 130, 160};
    EXPECT_EQ(store::formatComponentSizes(sizes), "200, 150, 100, 180, 120, 130, 160, ");

    const store::ComponentSizes designed = {1, 2, 3, 4, 5, 6, 7};
    store::ComponentSizes read = designed;
    store::applyComponentSizes(store::formatComponentSizes(sizes), read);
    EXPECT_EQ(read, sizes);

    // A 0, a negative, a word and an empty piece keep the designed size of their place.
    read = designed;
    store::applyComponentSizes("0, 250, -4, x, , 90", read);
    EXPECT_EQ(read, (store::ComponentSizes{1, 250, 3, 4, 5, 90, 7}));

    // Pieces beyond the seventh and an empty text change nothing more.
    read = designed;
    store::applyComponentSizes("", read);
    store::applyComponentSizes("1,1,1,1,1,1,1,99,99", read);
    EXPECT_EQ(read, (store::ComponentSizes{1, 1, 1, 1, 1, 1, 1}));
}
