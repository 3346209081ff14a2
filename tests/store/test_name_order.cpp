// The table of plain names against the collator it stands for.

#include "store/disk_order.h"
#include "store/name_order.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace verolith;
using namespace verolith::store;

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

int collated(const QCollator& collator, const std::string& a, const std::string& b)
{
    return sign(collator.compare(text::displayText(a), text::displayText(b)));
}

std::string cp1251(const char* utf8) { return text::toCp1251(QString::fromUtf8(utf8)); }

} // namespace

TEST(NameOrder, AgreesWithTheCollatorOnEveryPairOfCharacters)
{
    QCollator collator = nameCollator();
    NameOrder order(collator);
    // Every one- and two-character name over the bytes the table may hold, sorted both
    // ways: a character the table got wrong, or one that joins with its neighbour,
    // shows as a different order.
    std::vector<std::string> names;
    for (int a = 0x20; a < 0x100; ++a) {
        if (a == 0x7F || a == '<')
            continue;
        names.push_back(std::string(1, static_cast<char>(a)));
        for (int b :
             std::initializer_list<int>{'a', 'Z', '0', ' ', '.', '_', '-', '\\', 0xC0, 0xE9, 0xE8, 0xFF, 0xB8, 0xA8})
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
    QCollator collator = nameCollator();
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
