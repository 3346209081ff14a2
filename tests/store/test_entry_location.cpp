// Where a catalogued entry is on its medium: the stored path's root replaced by the
// medium's base, archive members split at the marker, escaped names turned back into
// file-system bytes, and no stored path that could leave the base.

#include "store/entry_location.h"
#include "text/catalogue_name.h"

#include <gtest/gtest.h>

using namespace verolith;

namespace {

store::TFileInfo record(std::string path, std::string name)
{
    store::TFileInfo info;
    info.DiskId = "FLD1";
    info.Path = std::move(path);
    info.Name = std::move(name);
    return info;
}

} // namespace

TEST(EntryLocation, PathsBelowTheBase)
{
    struct Case {
        const char* path;
        const char* name;
        const char* expected;
        const char* member;
        bool folder;
        bool root;
    };
    const Case cases[] = {
        {"\\Demo", "a.txt", "/m/a.txt", "", false, false},
        {"Demo", "a.txt", "/m/a.txt", "", false, false},                         // without the leading backslash
        {"\\Demo\\sub\\\\deep", "c.bin", "/m/sub/deep/c.bin", "", false, false}, // a doubled backslash
        {"\\Demo\\sub", "\\deep", "/m/sub/deep", "", true, false},
        {"\\", "\\Demo", "/m", "", true, true}, // the disk's root node
        {"\\Demo\\sub\\pack.zip|\\inner", "readme.txt", "/m/sub/pack.zip", "inner\\readme.txt", false, false},
        {"\\Demo\\pack.zip|", "\\inner", "/m/pack.zip", "inner", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " + " + c.name);
        auto location = store::locateEntry("/m", record(c.path, c.name));
        ASSERT_TRUE(location);
        EXPECT_EQ(location->path, std::filesystem::path(c.expected));
        EXPECT_EQ(location->member, c.member);
        EXPECT_EQ(location->isFolder, c.folder);
        EXPECT_EQ(location->isDiskRoot, c.root);
    }
}

TEST(EntryLocation, EscapedNamesComeBackAsTheirBytes)
{
    const std::string stored = text::toCatalogueName("a|b*c\\d.txt");
    auto location = store::locateEntry("/m", record("\\Demo\\" + text::toCatalogueName("Фото 2004"), stored));
    ASSERT_TRUE(location);
    EXPECT_EQ(location->path, std::filesystem::path("/m/Фото 2004/a|b*c\\d.txt"));
}

TEST(EntryLocation, NothingLeavesTheBase)
{
    for (const char* path : {"\\Demo\\..", "\\Demo\\.", "\\Demo\\a/b"})
        EXPECT_FALSE(store::locateEntry("/m", record(path, "f.txt"))) << path;
    EXPECT_FALSE(store::locateEntry("/m", record("\\Demo", "..")));
    EXPECT_FALSE(store::locateEntry("/m", record("\\Demo\\..|", "f.txt")));
}

TEST(EntryLocation, TheFolderHoldingAnEntry)
{
    EXPECT_EQ(store::locateEntry("/m", record("\\Demo\\sub", "a.txt"))->folder(), std::filesystem::path("/m/sub"));
    EXPECT_EQ(store::locateEntry("/m", record("\\Demo", "\\sub"))->folder(), std::filesystem::path("/m/sub"));
}
