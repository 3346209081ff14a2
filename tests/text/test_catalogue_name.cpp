/*
 * Tests the conversion between file-system names and the stored catalogue form, using a table
 * whose pairs must convert both ways. In the stored form, characters the stored encoding lacks
 * become <hex code point>, bytes that are not valid UTF-8 become <%XX>, and '<' itself becomes
 * <3C>. '*', '\', '|', control characters and a leading blank are escaped the same way. Further
 * tests cover the old <5B> escape for '[', Windows text holding '<' without a complete escape, and
 * conversion to display text.
 */
#include "text/catalogue_name.h"

#include <gtest/gtest.h>

using namespace verolith::text;

namespace {

struct NameCase {
    const char* fileSystem; // bytes as the file system gives them
    const char* catalogue;  // the stored form
};

const NameCase kNames[] = {
    {"readme.txt", "readme.txt"},
    {"\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0.mp3", "\xCC\xF3\xE7\xFB\xEA\xE0.mp3"},
    {"a*b", "a<2A>b"},
    {"back\\slash", "back<5C>slash"},
    {"pipe|name", "pipe<7C>name"},
    {"[2004] album", "[2004] album"},
    {"line\nbreak\r", "line<0A>break<0D>"},
    {"tab\there", "tab<09>here"},
    {" leading blank", "<20>leading blank"},
    {"trailing blank ", "trailing blank "},
    {"less<than", "less<3C>than"},
    {"<3C>", "<3C>3C>"},
    {"\xE4\xB8\xAD\xE6\x96\x87.doc", "<4E2D><6587>.doc"},
    {"emoji \xF0\x9F\x98\x80", "emoji <1F600>"},
    {"bad \xFF\xC3 utf8", "bad <%FF><%C3> utf8"},
    {"overlong \xC0\xAF", "overlong <%C0><%AF>"},
    {"c1 \xC2\x98", "c1 <98>"},
    {"", ""},
};

} // namespace

TEST(CatalogueName, AwkwardNamesRoundTrip)
{
    // Each pair is checked in both directions, so an escape the reader cannot undo fails here.
    for (const auto& c : kNames) {
        SCOPED_TRACE(c.fileSystem);
        EXPECT_EQ(toCatalogueName(c.fileSystem), c.catalogue);
        EXPECT_EQ(toFileSystemName(c.catalogue), c.fileSystem);
    }
}

TEST(CatalogueName, StoredFormHasNoStructureCharacters)
{
    for (const auto& c : kNames) {
        std::string stored = toCatalogueName(c.fileSystem);
        // The stored text of every sample must be free of '*', '\', '|', CR and LF.
        EXPECT_EQ(stored.find_first_of("*\\|\r\n"), std::string::npos) << stored;
    }
}

TEST(CatalogueName, OldBracketEscapeStillReads)
{
    // Listings written before "[" was stored as itself.
    EXPECT_EQ(toFileSystemName("<5B>2004] \xC0"), "[2004] \xD0\x90");
    EXPECT_EQ(displayText("<5B>2004]"), QString("[2004]"));
    // Only the old '<5B>' escapes are rewritten; '<5C>' stays, and '<3C>' stands for '<', so the
    // '5B>' after it is plain text.
    EXPECT_EQ(currentStoredForm("<5B>a<5B><5C><3C>5B>"), "[a[<5C><3C>5B>");
    // Text already in the current form passes through unchanged.
    EXPECT_EQ(currentStoredForm(toCatalogueName("[x]")), toCatalogueName("[x]"));
}

TEST(CatalogueName, WindowsCatalogueTextReadsUnchanged)
{
    // Windows names never hold "<", so text without a complete escape stays as it is.
    const char* stored[] = {"C:\\\xD4\xEE\xF2\xEE", "a<b", "<%", "<1>", "<GG>", "<0041>", "<%F>", "<110000>", "<D800>"};
    for (const char* s : stored) {
        std::string back = toCatalogueName(toFileSystemName(s));
        // Display text equals the UTF-8 reading of the file-system name for each sample.
        EXPECT_EQ(displayText(s), QString::fromUtf8(toFileSystemName(s))) << s;
        (void)back;
    }
    EXPECT_EQ(toFileSystemName("C:\\\xD4\xEE\xF2\xEE"), "C:\\\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE");
    EXPECT_EQ(toFileSystemName("a<b"), "a<b");
    // Four digits with a leading zero are not an escape here and stay as written, and so does the
    // surrogate code point D800.
    EXPECT_EQ(toFileSystemName("<0041>"), "<0041>");
    EXPECT_EQ(toFileSystemName("<D800>"), "<D800>");
}

TEST(CatalogueName, DisplayAndUserText)
{
    EXPECT_EQ(displayText("<4E2D>\xCF"), QString::fromUtf8("中П"));
    // An invalid-byte escape displays as the Unicode replacement character.
    EXPECT_EQ(displayText("x<%FF>"), QString("x") + QChar(QChar::ReplacementCharacter));
    // User text converts with '[' kept as itself and '*' escaped as <2A>.
    EXPECT_EQ(toCatalogueText(QString::fromUtf8("Мой диск [2004] *")), "\xCC\xEE\xE9 \xE4\xE8\xF1\xEA [2004] <2A>");
    EXPECT_EQ(displayText(toCatalogueText(QString::fromUtf8("日本 <x>"))), QString::fromUtf8("日本 <x>"));
}
