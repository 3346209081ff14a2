/*
 * Tests line reading with CRLF, LF and CR endings, splitting on '*', blank trimming, the 255-byte
 * line cap, CRLF appending, and strict 32- and 64-bit integer parsing.
 */
#include "text/fields.h"
#include "text/numbers.h"

#include <gtest/gtest.h>

using namespace verolith::text;

TEST(Fields, LinesEndedEveryWay)
{
    LineReader r("one\r\ntwo\nthree\rfour\r\n\r\nlast");
    std::vector<std::string> lines;
    std::string_view line;
    while (r.next(line))
        lines.emplace_back(line);
    // CRLF counts as one ending, so "\r\n\r\n" yields one empty line. A final line with no ending
    // is still returned.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", "last"}));
}

TEST(Fields, SplitTrimCut)
{
    // Each '*' ends a field, so a trailing '*' yields a final empty field.
    EXPECT_EQ(splitFields("a*b**c*"), (std::vector<std::string_view>{"a", "b", "", "c", ""}));
    EXPECT_EQ(trimBlanks(" \t x y \r"), "x y");
    EXPECT_EQ(cutToMaxLine(std::string(300, 'a')).size(), 255u);
    std::string out;
    appendLine(out, "x");
    EXPECT_EQ(out, "x\r\n");
}

TEST(Numbers, Int32AndInt64)
{
    EXPECT_EQ(parseInt32("12"), 12);
    EXPECT_EQ(parseInt32(" -7"), -7);
    // A "$" prefix reads hexadecimal: 1F is 31.
    EXPECT_EQ(parseInt32("$1F"), 31);
    EXPECT_EQ(parseInt32("2147483647"), 2147483647);
    EXPECT_FALSE(parseInt32("3000000000"));
    // Leading blanks are skipped but trailing ones fail.
    EXPECT_FALSE(parseInt32("12 "));
    EXPECT_FALSE(parseInt32(""));
    EXPECT_FALSE(parseInt32("-"));
    EXPECT_FALSE(parseInt32("1x"));
    EXPECT_EQ(parseInt64("3000000000"), 3000000000LL);
    // INT64_MIN is accepted even though its magnitude is one past the largest positive value
    // refused just below.
    EXPECT_EQ(parseInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_FALSE(parseInt64("9223372036854775808"));
}
