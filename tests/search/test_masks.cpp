// Masks: the list builder and every edge of the matcher, as one table.

#include "search/masks.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <QString>

#include <random>

using namespace verolith::search;

namespace {

// Turns a UTF-8 literal into the cp1251 bytes the matcher works on.
std::string cp1251(const char* utf8) { return verolith::text::toCp1251(QString::fromUtf8(utf8)); }

struct MaskCase {
    const char* text; // UTF-8: a stored mask, or with `typed` the box text as typed
    const char* name; // UTF-8
    // Whether the name is expected to fit.
    bool fits;
    // When set, the text goes through buildMaskList as box text; when left false, the text is used
    // as a single stored mask exactly as written.
    bool typed = false;
};

class MaskEdges : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskEdges, FitsAsTheContractSays)
{
    const MaskCase& c = GetParam();
    auto masks = c.typed ? buildMaskList(cp1251(c.text)) : std::vector<std::string>{cp1251(c.text)};
    EXPECT_EQ(nameFitsAnyMask(cp1251(c.name), masks), c.fits) << "'" << c.text << "', name '" << c.name << "'";
    // MaskSet must give the same answer as the plain matcher in every case.
    EXPECT_EQ(MaskSet(masks).fitsAny(cp1251(c.name)), c.fits) << "set: '" << c.text << "', name '" << c.name << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Edges, MaskEdges,
    ::testing::Values(MaskCase{"*.*", "readme", true}, MaskCase{"*.*", "a.txt", true}, MaskCase{"*.*", "", false},
                      MaskCase{"*", "x", true}, MaskCase{"*", "", false}, MaskCase{"*.", "readme", true},
                      MaskCase{"*.", "a.txt", false}, MaskCase{"*.?", "a.b", true}, MaskCase{"*.?", "readme", true},
                      MaskCase{"*.?", "a.bc", false}, MaskCase{"abc?", "abc", true}, MaskCase{"abc?", "abcd", true},
                      MaskCase{"abc??", "abc", false}, MaskCase{"a*", "a", true}, MaskCase{"a**", "a", false},
                      MaskCase{"*?", "a", false}, MaskCase{"*?", "ab.txt", false}, MaskCase{"*?.txt", "a.txt", false},
                      MaskCase{"*?", "what?", true}, MaskCase{"*.TXT", "README.TXT", true, true},
                      MaskCase{"*.TXT", "readme.txt", true, true}, MaskCase{"*ОТЧЁТ*", "отчёт.doc", true, true},
                      MaskCase{"*отчёт*", "ОТЧЁТ.DOC", true, true}, MaskCase{"readme", "my_readme.txt", true, true},
                      MaskCase{".txt", "a.txt.bak", true, true}, MaskCase{"*.mp3;*.wav", "b.wav", true, true},
                      MaskCase{"*.mp3; *.wav", "b.wav", false, true}, MaskCase{"*.mp3; *.wav", " b.wav", true, true},
                      MaskCase{"*.mp3,*.wav", "a.MP3", true, true}, MaskCase{",", "a", false, true},
                      MaskCase{";;", "a", false, true}, MaskCase{"*.txt", "a.txt.txt", true},
                      MaskCase{"*ab", "aab", true}, MaskCase{"*.*", "\\music", true},
                      MaskCase{"*.", "\\music.d\\x", true}, MaskCase{"*.", ".profile", false},
                      MaskCase{"a*c", "abcbc", true}, MaskCase{"a*c", "abcb", false}));

TEST(MaskSet, QuickLookNeverChangesAnAnswer)
{
    // Short random masks and names over the characters the matcher treats specially:
    // the quick look at the name's end must agree with the full match every time.
    const std::string maskChars = "**?.aAb\\" + cp1251("ё");
    const std::string nameChars = ".aAbB\\:" + cp1251("ёЁ");
    std::mt19937 random(11);
    // Makes a random string of 0 up to "most" characters drawn from the given set.
    auto make = [&](const std::string& from, size_t most) {
        std::string s;
        for (size_t n = random() % (most + 1); n > 0; --n)
            s += from[random() % from.size()];
        return s;
    };
    int quick = 0;
    for (int k = 0; k < 200000; ++k) {
        std::string mask = make(maskChars, 5);
        // An empty mask is skipped.
        if (mask.empty())
            continue;
        std::vector<std::string> masks = buildMaskList(mask);
        std::string name = make(nameChars, 6);
        // Counts the single masks that start with "*" and hold no further wildcard, the shape the
        // quick look applies to.
        quick += masks.size() == 1 && masks[0].size() > 1 && masks[0][0] == '*'
                 && masks[0].find_first_of("*?", 1) == std::string::npos;
        // The assert stops at the first disagreement and prints both the mask and the name.
        ASSERT_EQ(MaskSet(masks).fitsAny(name), nameFitsAnyMask(name, masks)) << mask << " / " << name;
    }
    EXPECT_GT(quick, 10000); // the quick look was exercised
}

TEST(RequiredText, EveryFittingNameHoldsIt)
{
    // The name index looks only at names holding the mask's required text: a name that
    // fits without holding it would be lost. Random masks and names over the matcher's
    // special characters, the dot rule and folding included.
    const std::string maskChars = "**??..aab";
    const std::string nameChars = ".aAbB:" + cp1251("ёЁ");
    std::mt19937 random(17);
    auto make = [&](const std::string& from, size_t most) {
        std::string s;
        for (size_t n = random() % (most + 1); n > 0; --n)
            s += from[random() % from.size()];
        return s;
    };
    int fitting = 0;
    for (int k = 0; k < 300000; ++k) {
        // Half the typed masks end with a Cyrillic letter, so the required text must also match
        // once folded.
        const std::string typed = make(maskChars, 6) + (k % 2 ? cp1251("ё") : "");
        for (const std::string& mask : buildMaskList(typed)) {
            const std::string name = make(nameChars, 7);
            // Only names that fit matter: for each of them, the required text must appear in the
            // lower-cased name.
            if (!nameFitsMask(name, mask))
                continue;
            ++fitting;
            ASSERT_NE(verolith::text::toLowerCp1251(name).find(requiredText(mask)), std::string::npos)
                << mask << " / " << name;
        }
    }
    EXPECT_GT(fitting, 10000);
    // Leading and trailing stars are dropped, so "**report2004*" requires "report2004".
    EXPECT_EQ(requiredText("**report2004*"), "report2004");
    // The dot is not kept: "*.*" also fits a name with no dot, so "*abc.*" can fit "abc", which
    // holds no dot.
    EXPECT_EQ(requiredText("*abc.*"), "abc");
    EXPECT_EQ(requiredText("?abc*"), "");
    EXPECT_EQ(requiredText("*"), "");
}

TEST(BuildMaskList, SplitsWrapsAndLowerCasesWithoutTrimming)
{
    // Both ";" and "," split the text and empty pieces are dropped. The blank before "*.wav"
    // stays, upper case is folded, and "README", having no wildcard, becomes "*readme*".
    EXPECT_EQ(buildMaskList("*.MP3; *.wav,,README;"), (std::vector<std::string>{"*.mp3", " *.wav", "*readme*"}));
    // ".txt" has no wildcard, so it is wrapped to "*.txt*".
    EXPECT_EQ(buildMaskList(".txt"), std::vector<std::string>{"*.txt*"});
    EXPECT_TRUE(buildMaskList(",;").empty());
    EXPECT_TRUE(buildMaskList("").empty());
}

} // namespace
