/*
 * Exercises window-placement storage through readWindowPlacement and writeWindowPlacement over two
 * stores: one backed by a QSettings INI file and an in-memory fake whose writes can be made to
 * fail. Values are kept as text; a missing or unparsable number reads back as -1, and component
 * sizes travel as one comma-separated string that applyComponentSizes spreads over a
 * ComponentSizes.
 */
#include "platform/fake_placement_store.h"
#include "platform/qsettings_placement_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace verolith;
using platform::FakePlacementStore;
using platform::QSettingsPlacementStore;
using verolith::testsupport::TempDir;

namespace {

QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

const store::WindowGeometry kGeometry{40, 30, 1000, 700};
const store::ComponentSizes kSizes{200, 150, 100, 180, 120, 130, 160};

} // namespace

TEST(PlacementStore, QSettingsWritesAndReadsBack)
{
    TempDir dir;
    QString file = qpath(dir / "placement.ini");
    {
        QSettingsPlacementStore store(file);
        // A fresh file has no keys, so every geometry field and maximized read as -1 and the size
        // string is empty.
        store::StoredPlacement empty = platform::readWindowPlacement(store);
        EXPECT_EQ(empty.geometry, (store::WindowGeometry{-1, -1, -1, -1}));
        EXPECT_EQ(empty.maximized, -1);
        EXPECT_TRUE(empty.componentsSize.empty());
        ASSERT_TRUE(platform::writeWindowPlacement(store, kGeometry, true, kSizes));
    }
    // The first store has gone out of scope, so this read comes from a second object over the same
    // file.
    QSettingsPlacementStore again(file);
    store::StoredPlacement p = platform::readWindowPlacement(again);
    EXPECT_EQ(p.geometry, kGeometry);
    EXPECT_EQ(p.maximized, 1);
    // The sizes are written as one string, each number followed by ", ", the last one included.
    EXPECT_EQ(p.componentsSize, "200, 150, 100, 180, 120, 130, 160, ");
}

TEST(PlacementStore, HandEditedValues)
{
    TempDir dir;
    // Unquoted commas make QSettings read a list; a word is not a number.
    testsupport::writeBytes(dir / "placement.ini", "[General]\nWindowW=wide\nWindowH=600\nComponentsSize=210, 0, 90\n");
    QSettingsPlacementStore store(qpath(dir / "placement.ini"));
    store::StoredPlacement p = platform::readWindowPlacement(store);
    EXPECT_EQ(p.geometry.width, -1);
    EXPECT_EQ(p.geometry.height, 600);
    store::ComponentSizes sizes = {1, 2, 3, 4, 5, 6, 7};
    store::applyComponentSizes(p.componentsSize, sizes);
    // Only the positions given are overwritten: 210 and 90 replace the first and third values, the
    // 0 leaves 2 in place, and positions past the third keep their earlier values.
    EXPECT_EQ(sizes, (store::ComponentSizes{210, 2, 90, 4, 5, 6, 7}));
}

TEST(PlacementStore, DefaultStoreIsTheUsersIniFile)
{
    TempDir dir;
    // Sends user-scope INI files into the temporary folder, so the default-constructed store below
    // writes there.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qpath(dir.path()));
    QSettingsPlacementStore store;
    ASSERT_TRUE(store.setValue("WindowMax", "0"));
    // The default store's file sits in an organisation folder under that path.
    std::string text = testsupport::readBytes(dir / "Tarnwell Software" / "Verolith.ini");
    EXPECT_NE(text.find("WindowMax=0"), std::string::npos) << text;
}

TEST(PlacementStore, FailedWritesAreReported)
{
    TempDir dir;
    testsupport::writeBytes(dir / "file", "x");
    // The parent of this path is a regular file, so the INI file can never be created and the
    // write must report failure.
    QSettingsPlacementStore unwritable(qpath(dir / "file" / "placement.ini"));
    EXPECT_FALSE(platform::writeWindowPlacement(unwritable, kGeometry, false, kSizes));

    FakePlacementStore fake;
    // failWrites makes writeWindowPlacement fail; once cleared, values holds each key as text.
    fake.failWrites = true;
    EXPECT_FALSE(platform::writeWindowPlacement(fake, kGeometry, false, kSizes));
    fake.failWrites = false;
    ASSERT_TRUE(platform::writeWindowPlacement(fake, kGeometry, false, kSizes));
    EXPECT_EQ(fake.values.at("WindowX"), "40");
    EXPECT_EQ(fake.values.at("WindowMax"), "0");
    EXPECT_EQ(platform::readWindowPlacement(fake).geometry, kGeometry);
}
