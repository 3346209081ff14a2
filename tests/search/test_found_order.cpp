// The order of search results against the collator it stands for.

#include "search/found_order.h"
#include "store/disk_order.h"
#include "text/catalogue_name.h"

#include "search_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace verolith;
using namespace verolith::search;
using testsupport::cp1251;

namespace {

// Builds a result with only the disk, path and name set; every other field keeps its default.
store::TFileInfo file(const std::string& disk, const std::string& path, const std::string& name)
{
    store::TFileInfo f;
    f.DiskId = disk;
    f.Path = path;
    f.Name = name;
    return f;
}

TEST(FoundOrder, SortingMatchesAStableSortByCompareFoundFiles)
{
    testsupport::SearchCatalogue c;
    // The listings are empty, because only the disk names are used, for ranking.
    c.addDisk("b", "Same", "");
    c.addDisk("a", "Same", "");
    c.addDisk("r", cp1251("Ёжик"), "");
    c.addDisk("z", "alpha", "");
    FoundDiskOrder order;
    // "gone" is added to the order even though the list has no disk with that id.
    for (const char* id : {"b", "a", "r", "z", "gone"})
        order.add(id);
    // rank is called once all the ids are added and before any comparison, and it reads the disks'
    // names from the list.
    order.rank(c.list);

    // Walk order: stretches per folder, some out of order, paths equal but for case,
    // names equal but for case, escapes and Cyrillic.
    std::vector<store::TFileInfo> files;
    for (const char* disk : {"b", "a", "r", "z", "gone"}) {
        // "\Docs" appears twice, and "\DOCS" differs from it only in case, so the same path shows
        // up in separate stretches.
        for (const std::string& path : {std::string("\\Docs"), std::string("\\a"), std::string(), std::string("\\DOCS"),
                                        cp1251("\\Фото\\Лето"), std::string("\\z|"), std::string("\\Docs")})
            for (const std::string& name :
                 {std::string("b.txt"), std::string("B.TXT"), std::string("a.txt"), cp1251("ёлка.jpg"),
                  cp1251("Ель.jpg"), std::string("x<2A>.txt"), std::string("10.txt"), std::string("9.txt")})
                files.push_back(file(disk, path, name));
    }
    // Each disk has 7 paths times 8 names, 56 entries, so indexes 40 to 89 cover the end of disk b
    // and most of disk a.
    std::shuffle(files.begin() + 40, files.begin() + 90, std::mt19937(3)); // one disk's results scrambled
    for (size_t i = 0; i < files.size(); ++i)
        files[i].Number = static_cast<std::int32_t>(i); // tells equal results apart

    std::vector<store::TFileInfo> expected = files;
    QCollator collator = store::nameCollator();
    // The reference order is a stable sort with the same comparison, so results that compare equal
    // keep their walk order, and the Number check below catches any other order.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const auto& x, const auto& y) { return compareFoundFiles(x, y, order, collator) < 0; });
    // sortFoundFiles must produce exactly this order, including the order of equal results.
    sortFoundFiles(files, order);
    ASSERT_EQ(files.size(), expected.size());
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i].Number, expected[i].Number)
            << i << ": " << expected[i].DiskId << expected[i].Path << "\\" << expected[i].Name;
}

} // namespace
