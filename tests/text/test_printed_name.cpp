/*
 * Tests how stored catalogue names become terminal text. Escapes of printable characters are
 * decoded. Control characters, DEL, C1 bytes, bidirectional marks and path structure stay escaped,
 * and raw control bytes are escaped on the way out. It also checks that the printed form reads
 * back to the original bytes, and that descriptions keep their line breaks.
 */
#include "text/catalogue_name.h"
#include "text/printed_name.h"

#include <gtest/gtest.h>

using namespace verolith::text;

TEST(PrintedName, WhatReachesTheTerminal)
{
    struct Case {
        const char* stored;
        const char* printed;
    };
    // "<3C>", "<5C>" and "<7C>" stay escaped, while "<5B>" and "<2A>" decode. A bare "<" that
    // starts no escape is printed as "<3C>", so every "<" in the output opens an escape.
    const Case cases[] = {
        {"readme.txt", "readme.txt"},
        {"\xD4\xEE\xF2\xEE [2004]", "Фото [2004]"},
        {"<5B>2004] old", "[2004] old"},
        {"ctrl<01><1B>[31m.txt", "ctrl<01><1B>[31m.txt"},
        {"tab<09>cr<0D>lf<0A>", "tab<09>cr<0D>lf<0A>"},
        {"c1<9B>del<7F>", "c1<9B>del<7F>"},
        {"evil<202E>txt.exe", "evil<202E>txt.exe"},
        {"<4E2D>*<2A>", "中**"},
        {"bad <%FF><%C3>", "bad <%FF><%C3>"},
        {"a<3C>b", "a<3C>b"},
        {"back<5C>slash pipe<7C>", "back<5C>slash pipe<7C>"},
        // Structure of stored paths and labels prints as itself.
        {"\\docs\\pack.zip|", "\\docs\\pack.zip|"},
        // Damaged text: raw control bytes and a "<" that opens no escape.
        {"raw\x1B\x98", "raw<1B><98>"},
        {"a<b", "a<3C>b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printedText(c.stored), c.printed) << c.stored;
}

// Each name goes through toCatalogueName and printedText and must come back byte for byte through
// fromPrintedText. No printed byte may be below 0x20 or be 0x7F.
TEST(PrintedName, PrintedNamesReadBackByteForByte)
{
    const char* names[] = {
        "ctrl\x01\x1b[31m.txt",
        "a<b",
        "<3C>",
        "<%FF>",
        "bad \xFF\xC3",
        "back\\slash",
        "pipe|",
        "line\nbreak\r",
        " lead",
        "\xE2\x80\xAE"
        "evil",
        "\xE4\xB8\xAD\xE6\x96\x87",
        "[2004]",
        "\xD0\x90",
    };
    for (const char* name : names) {
        const std::string printed = printedText(toCatalogueName(name));
        EXPECT_EQ(fromPrintedText(printed), name) << printed;
        for (char c : printed)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << printed;
    }
    // Typed text that is not in the printed form is taken as it is.
    EXPECT_EQ(fromPrintedText("a<b <5c> <%GG>"), "a<b <5c> <%GG>");
}

TEST(PrintedName, DescriptionsKeepTheirLines)
{
    std::string out;
    appendPrintedPlainText(out, "one\r\ntwo\x1B[0m\tthree\r\x7F\n<5B>");
    // CRLF becomes LF and tabs and LF pass through. A CR not followed by LF, ESC and DEL are
    // escaped, and "<5B>" is left as typed rather than decoded.
    EXPECT_EQ(out, "one\ntwo<1B>[0m\tthree<0D><7F>\n<5B>");
}
