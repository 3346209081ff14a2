// The switches a running scan follows: only the three of the progress dialog change,
// and a switch left on keeps the value the user stored.

#include "scan/scan_settings.h"

#include <gtest/gtest.h>

using namespace verolith;

TEST(LiveScanSettings, OnlyTheThreeSwitchesFollow)
{
    store::Settings stored = store::getDefaultSetting({});
    stored[store::kScanArchive] = 2;
    stored[store::kSaveAllTxtDescr] = 0;
    stored[store::kScanThumbnails] = 1;
    stored[store::kEjectAfterScan] = 0;
    scan::LiveScanSettings live(stored);
    EXPECT_TRUE(live.scanArchive());
    EXPECT_FALSE(live.saveAllTxtDescr());

    live.set(store::kSaveAllTxtDescr, true);
    live.set(store::kScanThumbnails, false);
    live.set(store::kScanArchive, true);
    live.set(store::kEjectAfterScan, true); // not a switch of the walk
    EXPECT_TRUE(live.saveAllTxtDescr());
    EXPECT_FALSE(live.scanThumbnails());
    const store::Settings& now = live.current();
    EXPECT_EQ(now[store::kSaveAllTxtDescr], 1);
    EXPECT_EQ(now[store::kScanThumbnails], 0);
    EXPECT_EQ(now[store::kScanArchive], 2);
    EXPECT_EQ(now[store::kEjectAfterScan], 0);

    live.set(store::kScanArchive, false);
    EXPECT_FALSE(live.scanArchive());
    EXPECT_EQ(live.current()[store::kScanArchive], 0);
}
