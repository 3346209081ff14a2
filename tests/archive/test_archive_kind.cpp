/*
 * Tests how getArchiveKind maps a file extension to an archive kind under the scan switch and the
 * list of enabled kinds.
 */
#include "archive/archive_kind.h"

#include <gtest/gtest.h>

using namespace verolith::archive;

namespace {

// Defaults to the default kind list, so a case turns off only what its own list leaves out.
verolith::store::Settings settingsWith(bool scanArchive,
                                       std::string kinds = std::string(verolith::store::kDefaultArchiveKinds))
{
    verolith::store::Settings settings;
    settings[verolith::store::kScanArchive] = scanArchive ? 1 : 0;
    settings.archiveKinds = std::move(kinds);
    return settings;
}

} // namespace

TEST(ArchiveKind, ExtensionTests)
{
    struct Case {
        const char* extension;
        int kind;
    } cases[] = {
        {".exe", kSfxArchive}, {".rar", kRarArchive}, {".r01", kRarArchive}, {".r00", kNotArchive},
        {".r9", kRarArchive},  {".rx", kNotArchive},  {".001", kRarArchive}, {".zip", kZipArchive},
        {".cab", kCabArchive}, {".arj", kArjArchive}, {".a00", kArjArchive}, {".a01", kArjArchive},
        {".000", kArjArchive}, {".ax", kNotArchive},  {".txt", kNotArchive}, {"", kNotArchive},
        {".r", kNotArchive},
    };
    // Scanning is on with the default kinds; .r01 and .r9 count as RAR parts, while .r00, .rx and
    // a bare .r do not.
    for (const Case& c : cases)
        EXPECT_EQ(getArchiveKind(c.extension, settingsWith(true)), c.kind) << c.extension;
}

TEST(ArchiveKind, SplitPartsAreTriedAsBothKindsInOrder)
{
    // .001 passes both integer tests; RAR comes first, ARJ takes it when RAR is off.
    EXPECT_TRUE(matchesArchiveExtension(kArjArchive, ".001"));
    // Only the ARJ item is enabled, so .001 cannot be taken as RAR.
    auto arjOnly = settingsWith(true, "Arj   (*.arj)");
    EXPECT_EQ(getArchiveKind(".001", arjOnly), kArjArchive);
}

TEST(ArchiveKind, SettingsDecide)
{
    // With scanning off even .zip is not an archive.
    EXPECT_EQ(getArchiveKind(".zip", settingsWith(false)), kNotArchive);
    auto zipOnly = settingsWith(true, "Zip  (*.zip)");
    EXPECT_EQ(getArchiveKind(".rar", zipOnly), kNotArchive);
    EXPECT_EQ(getArchiveKind(".zip", zipOnly), kZipArchive);
    // The item text must match with its blanks.
    EXPECT_EQ(getArchiveKind(".zip", settingsWith(true, "Zip (*.zip)")), kNotArchive);
}
