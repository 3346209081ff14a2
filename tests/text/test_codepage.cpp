/*
 * Tests the single-byte code page conversions: every byte value round-tripping through cp1251 and
 * cp866, known letters, the DOS display table, and case-insensitive comparison.
 */
#include "text/codepage.h"

#include <gtest/gtest.h>

using namespace verolith::text;

TEST(Codepage, EveryCp1251ByteRoundTrips)
{
    std::string all;
    // All 256 byte values must map to distinct characters and back, so none may collapse to '?'.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(toCp1251(fromCp1251(all)), all);
    EXPECT_EQ(toCp866(fromCp866(all)), all);
}

TEST(Codepage, KnownLetters)
{
    EXPECT_EQ(fromCp1251("\xCC\xF3\xE7\xFB\xEA\xE0"), QString::fromUtf8("Музыка"));
    EXPECT_EQ(fromCp1251("\xA8\xB8\xB9"), QString::fromUtf8("Ёё№"));
    EXPECT_EQ(fromCp866("\x8C\xE3\xA7\xEB\xAA\xA0\xF0"), QString::fromUtf8("МузыкаЁ"));
    // A character cp1251 lacks becomes '?' on the way back.
    EXPECT_EQ(toCp1251(QString::fromUtf8("Фото 中")), std::string("\xD4\xEE\xF2\xEE ?"));
    EXPECT_EQ(cp866ToCp1251("\x8C\xA0\xE1\xE2\xF1"), std::string("\xCC\xE0\xF1\xF2\xB8"));
}

TEST(Codepage, DosDisplayTable)
{
    // Letters, the pseudo-graphics the table maps to lookalikes, and plain ASCII.
    EXPECT_EQ(dosToAnsiDisplay("A\x80\xAF\xE0\xF0\xF1\xC5\xD8\xB3\xFF"),
              std::string("A\xC0\xEF\xF0\xA8\xB8\x86\x87\xA6\xA0"));
}

TEST(Codepage, CaseFolding)
{
    EXPECT_TRUE(equalsIgnoreCase("\xCC\xD3\xC7\xDB\xCA\xC0 ABC", "\xEC\xF3\xE7\xFB\xEA\xE0 abc"));
    EXPECT_TRUE(equalsIgnoreCase("\xA8", "\xB8")); // Ё ё
    EXPECT_FALSE(equalsIgnoreCase("abc", "abd"));
    EXPECT_LT(compareIgnoreCase("ABC", "abd"), 0);
    // A string that is a prefix of the other sorts first, regardless of case.
    EXPECT_LT(compareIgnoreCase("ab", "ABC"), 0);
    EXPECT_EQ(toLowerCp1251("FILE.TXT \xC4\xCE\xCA"), "file.txt \xE4\xEE\xEA");
    EXPECT_EQ(toUpperCp1251("a\xE4"), "A\xC4");
    EXPECT_TRUE(equalsIgnoreAsciiCase("CD1I.TXT", "cd1i.txt"));
    // ASCII-only folding leaves bytes above 127 unmatched.
    EXPECT_FALSE(equalsIgnoreAsciiCase("\xC4", "\xE4"));
}
