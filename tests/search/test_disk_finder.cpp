// The disk finder: trial order, name search and the description find-next.

#include "search/descriptions.h"
#include "search/disk_finder.h"
#include "search_fixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// Builds three disks, a, b and c, with cp1251 names and a description for each id; rows holds raw
// pointers into owned, so owned must live as long as anything reads rows.
class DiskFinder : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto [id, name] : {std::pair{"a", "Music CD 3"}, std::pair{"b", "Фото"}, std::pair{"c", "music old"}}) {
            auto d = std::make_unique<store::TCDInfo>();
            d->DiskId = id;
            d->Name = cp1251(name);
            // The pointer is taken before the move: moving the unique_ptr leaves the object where
            // it is, so the pointer in rows stays valid.
            rows.push_back(d.get());
            owned.push_back(std::move(d));
        }
        // Disk c's description is built with an explicit length of 8, so the zero byte and the
        // "JAZZ" after it stay in the string.
        descriptions = {{"a", "jazz"}, {"b", cp1251("Отпуск, ДЖАЗ")}, {"c", std::string("old\0JAZZ", 8)}};
    }

    // Runs findInCDDescription over the fixture's rows: the search text is turned into cp1251, and
    // each disk's description is read from the map by its id.
    search::DescriptionFind findDescription(std::optional<size_t> selected, const std::string& memo, size_t caret,
                                            const char* text)
    {
        // The map's operator[] inserts an empty string for an id it lacks, so once the map is
        // cleared every disk reads as having no description.
        auto read = [&](const store::TCDInfo& d) { return descriptions[d.DiskId]; };
        return search::findInCDDescription(rows, selected, memo, caret, cp1251(text), read);
    }

    std::vector<std::unique_ptr<store::TCDInfo>> owned;
    std::vector<const store::TCDInfo*> rows;
    std::map<std::string, std::string> descriptions;
};

TEST_F(DiskFinder, TrialOrderWrapsAndLeavesOutTheSelection)
{
    // With 4 disks and disk 1 selected, the trials start just after the selection and wrap around:
    // 2, 3, then 0.
    EXPECT_EQ(search::diskTrialOrder(4, 1), (std::vector<size_t>{2, 3, 0}));
    EXPECT_EQ(search::diskTrialOrder(3, std::nullopt), (std::vector<size_t>{0, 1, 2}));
    // A single disk that is also selected leaves nothing to try.
    EXPECT_TRUE(search::diskTrialOrder(1, 0).empty());
}

TEST_F(DiskFinder, NameIsASubstringIgnoringCase)
{
    EXPECT_EQ(search::findInName(rows, std::nullopt, "cd"), 0u);
    // Starting after disk 0, "MUSIC" is next found in "music old" at index 2; "Фото" at index 1
    // does not hold it.
    EXPECT_EQ(search::findInName(rows, 0, "MUSIC"), 2u);
    EXPECT_EQ(search::findInName(rows, std::nullopt, cp1251("фОТ")), 1u);
    EXPECT_EQ(search::findInName(rows, 1, cp1251("фото")), std::nullopt) << "the selected disk is not tried";
}

TEST_F(DiskFinder, DescriptionFindNextWalksTheMemoThenTheOtherDisks)
{
    const std::string memo = "jazz and more jazz";
    // From the caret on, the character at the caret skipped.
    auto r = findDescription(0, memo, 0, "JAZZ");
    ASSERT_TRUE(r.inMemo);
    // "jazz and more jazz" holds the text at 0 and at 14; the one at caret 0 is skipped, so 14 is
    // found.
    EXPECT_EQ(r.inMemo->start, 14u);
    // Past the last occurrence: the next disk whose description holds it (Cyrillic folded).
    r = findDescription(0, memo, 14, "джаз");
    EXPECT_EQ(r.disk, 1u);
    r = findDescription(1, "", 0, "jazz");
    EXPECT_EQ(r.disk, 2u) << "a zero byte reads as a blank";
    // Nothing elsewhere: the first occurrence of the memo, when it lies before the caret.
    descriptions = {};
    r = findDescription(0, memo, 14, "jazz");
    ASSERT_TRUE(r.inMemo);
    // From caret 14 the search wraps to the start of the memo and finds offset 0.
    EXPECT_EQ(r.inMemo->start, 0u);
    r = findDescription(0, "jazz", 4, "jazz");
    EXPECT_FALSE(r.inMemo) << "the character just before the caret is left out";
    EXPECT_FALSE(r.disk);
}

TEST(StreamHasText, TrimmedFoldedAndNeverEmpty)
{
    // " A B " is trimmed to "A B" and folded, and the zero byte in "a\0b" reads as a blank, so the
    // stream holds it.
    EXPECT_TRUE(search::streamHasText(std::string("a\0b", 3), " A B "));
    // A needle of blanks only trims to nothing and is never counted as found.
    EXPECT_FALSE(search::streamHasText("anything", "   "));
    EXPECT_TRUE(search::streamHasText(cp1251("ЁЖ"), cp1251("ёж")));
}

} // namespace
