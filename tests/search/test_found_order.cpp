// The order of search results against the collator it stands for.

#include "search/found_order.h"
#include "search/name_order.h"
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

int sign(int v) { return (v > 0) - (v < 0); }

int collated(const QCollator& collator, const std::string& a, const std::string& b)
{
    return sign(collator.compare(text::displayText(a), text::displayText(b)));
}

TEST(NameOrder, AgreesWithTheCollatorOnEveryPairOfCharacters)
{
    QCollator collator = store::nameCollator();
    NameOrder order(collator);
    // Every one- and two-character name over the bytes the table may hold, sorted both
    // ways: a character the table got wrong, or one that joins with its neighbour,
    // shows as a different order.
    std::vector<std::string> names;
    for (int a = 0x20; a < 0x100; ++a) {
        if (a == 0x7F || a == '<')
            continue;
        names.push_back(std::string(1, static_cast<char>(a)));
        for (int b : std::initializer_list<int>{'a', 'Z', '0', ' ', '.', '_', '-', '\\', 0xC0, 0xE9, 0xE8, 0xFF, 0xB8, 0xA8})
            names.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
    }
    std::vector<std::string> byOrder = names, byCollator = names;
    std::stable_sort(byOrder.begin(), byOrder.end(),
                     [&](const std::string& x, const std::string& y) { return order.compare(x, y) < 0; });
    std::stable_sort(byCollator.begin(), byCollator.end(),
                     [&](const std::string& x, const std::string& y) { return collated(collator, x, y) < 0; });
    EXPECT_EQ(byOrder, byCollator);
}

TEST(NameOrder, AgreesWithTheCollatorOnRandomNames)
{
    QCollator collator = store::nameCollator();
    NameOrder order(collator);
    const std::string alphabet = cp1251("aAbBzZ09 ._-~!()[]{}'`^&+=,;#$%@\\|АаБбЙйИиЯяЕеЁёЬьЪъ") + "<3C>\x85\x96";
    std::mt19937 random(7);
    auto make = [&] {
        std::string s;
        for (size_t n = random() % 7; n > 0; --n)
            s += alphabet[random() % alphabet.size()];
        return s;
    };
    int plainPairs = 0;
    for (int k = 0; k < 40000; ++k) {
        std::string a = make(), b = make();
        plainPairs += order.isPlain(a) && order.isPlain(b);
        ASSERT_EQ(sign(order.compare(a, b)), collated(collator, a, b)) << a << " / " << b;
    }
    EXPECT_GT(plainPairs, 1000); // the table itself was put to the test
    EXPECT_FALSE(order.isPlain(cp1251("Ёлка")));
    EXPECT_FALSE(order.isPlain("a<3C>b"));
    EXPECT_TRUE(order.isPlain(cp1251("Track 01 - Ночь.mp3")));
}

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
    c.addDisk("b", "Same", "");
    c.addDisk("a", "Same", "");
    c.addDisk("r", cp1251("Ёжик"), "");
    c.addDisk("z", "alpha", "");
    FoundDiskOrder order;
    for (const char* id : {"b", "a", "r", "z", "gone"})
        order.add(id);
    order.rank(c.list);

    // Walk order: stretches per folder, some out of order, paths equal but for case,
    // names equal but for case, escapes and Cyrillic.
    std::vector<store::TFileInfo> files;
    for (const char* disk : {"b", "a", "r", "z", "gone"}) {
        for (const std::string& path : {std::string("\\Docs"), std::string("\\a"), std::string(),
                                        std::string("\\DOCS"), cp1251("\\Фото\\Лето"), std::string("\\z|"),
                                        std::string("\\Docs")})
            for (const std::string& name : {std::string("b.txt"), std::string("B.TXT"), std::string("a.txt"),
                                            cp1251("ёлка.jpg"), cp1251("Ель.jpg"), std::string("x<2A>.txt"),
                                            std::string("10.txt"), std::string("9.txt")})
                files.push_back(file(disk, path, name));
    }
    std::shuffle(files.begin() + 40, files.begin() + 90, std::mt19937(3)); // one disk's results scrambled
    for (size_t i = 0; i < files.size(); ++i)
        files[i].Number = static_cast<std::int32_t>(i); // tells equal results apart

    std::vector<store::TFileInfo> expected = files;
    QCollator collator = store::nameCollator();
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& x, const auto& y) {
        return CompareFoundFiles(x, y, order, collator) < 0;
    });
    sortFoundFiles(files, order);
    ASSERT_EQ(files.size(), expected.size());
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i].Number, expected[i].Number) << i << ": " << expected[i].DiskId << expected[i].Path
                                                       << "\\" << expected[i].Name;
}

} // namespace
