// The settings beyond the key table: read from their own keys, written only when
// they differ from their defaults, so a default "Verolith.ini" stays byte for byte.

#include "store/settings.h"

#include <gtest/gtest.h>

using namespace verolith::store;

TEST(ExtraSettings, WrittenOnlyWhenChangedAndReadBack)
{
    Settings s = getDefaultSetting("/home/u");
    const std::string defaults = settingsFileText(s);
    EXPECT_EQ(defaults.find("[Verolith]"), std::string::npos);
    EXPECT_EQ(extraSettingsText(s), "");

    s.extra.contentHashes = true;
    s.extra.fastRescan = false;
    s.extraArchiveKinds = "7-Zip (*.7z),0Tar (*.tar),ISO (*.iso)";
    const std::string changed = settingsFileText(s);
    EXPECT_EQ(changed, defaults
                           + "[Verolith]\r\nContentHashes = 1\r\nFastRescan = 0\r\n"
                             "ExtraArchiveKinds = 7-Zip (*.7z),0Tar (*.tar),ISO (*.iso)\r\n");
    Settings back = getDefaultSetting("/home/u");
    readSettingsText(back, changed);
    EXPECT_EQ(back, s);
}

TEST(ExtraSettings, ValuesOtherThanZeroOrOneAreIgnored)
{
    for (auto [value, expected] : {std::pair{"1", true}, std::pair{"0", false}, std::pair{"2", false},
                                   std::pair{"yes", false}, std::pair{"", false}}) {
        Settings s;
        EXPECT_TRUE(applySetting(s, "ContentHashes", value));
        EXPECT_EQ(s.extra.contentHashes, expected) << value;
    }
    Settings s;
    EXPECT_FALSE(applySetting(s, "contenthashes", "1")); // keys are case-sensitive
    EXPECT_FALSE(s.extra.contentHashes);
}
