// The table of plain names against the collator it stands for.

#include "store/disk_order.h"
#include "store/name_order.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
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

TEST(NameOrder, AgreesWithTheCollatorOnEveryCharacterAndPair)
{
    QCollator collator = nameCollator();
    NameOrder order(collator);
    // Every one- and two-character name over every byte a name may hold, sorted both
    // ways: a character the table got wrong, one that joins with its neighbour or a
    // mark that should not outweigh what follows shows as a different order.
    std::vector<int> bytes;
    for (int a = 0x20; a < 0x100; ++a)
        if (a != 0x7F && a != '<')
            bytes.push_back(a);
    std::vector<std::string> names;
    for (int a : bytes) {
        names.push_back(std::string(1, static_cast<char>(a)));
        for (int b : bytes)
            names.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
    }
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const auto& name : names)
        keys.push_back(collator.sortKey(text::displayText(name)));
    std::vector<size_t> byOrder(names.size()), byCollator(names.size());
    std::iota(byOrder.begin(), byOrder.end(), 0);
    std::iota(byCollator.begin(), byCollator.end(), 0);
    std::stable_sort(byOrder.begin(), byOrder.end(),
                     [&](size_t x, size_t y) { return order.compare(names[x], names[y]) < 0; });
    std::stable_sort(byCollator.begin(), byCollator.end(),
                     [&](size_t x, size_t y) { return keys[x].compare(keys[y]) < 0; });
    ASSERT_EQ(byOrder, byCollator);
    // Neighbours also tie exactly where the collator ties.
    size_t plain = 0;
    for (size_t k = 1; k < byCollator.size(); ++k) {
        const std::string& x = names[byCollator[k - 1]];
        const std::string& y = names[byCollator[k]];
        plain += order.isPlain(x) && order.isPlain(y);
        ASSERT_EQ(sign(order.compare(x, y)), sign(keys[byCollator[k - 1]].compare(keys[byCollator[k]])))
            << x << " / " << y;
    }
    EXPECT_GT(plain, names.size() / 2); // most of them went through the table
}

TEST(NameOrder, AgreesWithTheCollatorOnRandomNames)
{
    QCollator collator = nameCollator();
    NameOrder order(collator);
    const std::string alphabet =
        cp1251("aAbBzZ09 ._-~!()[]{}'`^&+=,;#$%@\\|АаБбЙйИиЯяЕеЁёЬьЪъЇїІіЎўУуЃѓГгЌќКкЄєЂђ") + "<3C>\x85\x96\xB9";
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
    EXPECT_TRUE(order.isPlain(cp1251("Ёлка и ёжик")));
    EXPECT_TRUE(order.isPlain(cp1251("ЂЃЉЊЌЋЏђѓљњќћџЎўЈҐЄЇІіґєјЅѕї")));
    EXPECT_FALSE(order.isPlain("a<3C>b"));
    EXPECT_FALSE(order.isPlain(cp1251("№ 5")));
    EXPECT_TRUE(order.isPlain(cp1251("Track 01 - Ночь.mp3")));
}
