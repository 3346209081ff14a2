/*
 * Tests the conversion between day-count values and "dd.mm.yyyy h:mm:ss" text, where day 0 is
 * 30.12.1899 and the fraction is the time of day. Formatting and parsing are each checked against
 * a table, and round trips are compared as text. It also checks the fallback to the current time
 * for unparsable input, the date-only form, and unpacking of MS-DOS packed dates.
 */
#include "text/datetime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace verolith::text;

TEST(DateTime, FormatTable)
{
    struct Case {
        double value;
        const char* text;
    };
    // The time part is left out at exact midnight and the hour is not zero-padded. 10.25 / 24 is
    // 10.25 hours, which prints as 10:15:00. Values are rounded to whole seconds, so 0.4 ms drops
    // to midnight. A negative value counts its fraction forward from the start of its day: -1.25
    // is day -1 (29.12.1899) plus 0.25 day, which is 6:00:00.
    const Case cases[] = {
        {0.0, "30.12.1899"},
        {1.0, "31.12.1899"},
        {38018.0, "01.02.2004"},
        {38018.0 + 10.25 / 24, "01.02.2004 10:15:00"},
        {38001.375, "15.01.2004 9:00:00"},
        {38001.0 + 1.0 / 86400, "15.01.2004 0:00:01"},
        {38001.0 + 0.0004 / 86400 * 1000, "15.01.2004"}, // 0.4 ms rounds to midnight
        {36526.0 + 0.99999999999, "02.01.2000"},         // rounds up into the next day
        {-1.25, "29.12.1899 6:00:00"},
        {2958465.0, "31.12.9999"},
        {2958466.0 + 23.5 / 24, "01.01.10000 23:30:00"},
        {-693593.0, "01.01.0001"},
        {-700000.0, "18.06.-017"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDateTime(c.value), c.text) << c.value;
}

TEST(DateTime, ParseTable)
{
    struct Case {
        const char* text;
        double value;
    };
    // Parsing accepts leading zeros or none, a missing seconds field, fractional seconds,
    // surrounding blanks, and 29 February in a leap year.
    const Case cases[] = {
        {"30.12.1899", 0.0},
        {"01.02.2004 10:15:00", 38018.0 + 10.25 / 24},
        {"1.2.2004 10:15", 38018.0 + 10.25 / 24},
        {"15.01.2004 9:00:00", 38001.375},
        {" 15.01.2004 ", 38001.0},
        {"29.02.2004", 38046.0},
        {"01.02.2004 07:05:09", 38018.0 + (7 * 3600 + 5 * 60 + 9) / 86400.0},
        {"01.02.2004 10:15:00.500", 38018.0 + (10.25 * 3600 + 0.5) / 86400.0},
    };
    for (const auto& c : cases) {
        auto v = parseDateTime(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        // A tolerance of 1e-9 day is about 86 microseconds.
        EXPECT_NEAR(*v, c.value, 1e-9) << c.text;
    }
    // Each of these is rejected: days that do not exist in the calendar, hour 25, minute 60, an
    // hour without minutes, trailing characters, slash separators, a five-digit year and
    // non-digits.
    const char* bad[] = {"",
                         "abc",
                         "31.02.2004",
                         "01.13.2004",
                         "01.02.2004 25:00:00",
                         "01.02.2004 10",
                         "01.02.2004x",
                         "01/02/2004",
                         "1.2.20045",
                         "01.02.2004 10:15:0x",
                         "01.02.2004 10:60:00",
                         "0a.02.2004"};
    for (const char* b : bad)
        EXPECT_FALSE(parseDateTime(b).has_value()) << b;
}

TEST(DateTime, RoundTripAndFallbacks)
{
    // The comparison is on text because formatting drops sub-second parts, so 45000.123456 does
    // not come back as the same double.
    for (double v : {0.0, 38018.5, 45000.123456, 12.999}) {
        std::string text = formatDateTime(v);
        EXPECT_EQ(formatDateTime(*parseDateTime(text)), text);
    }
    // parseDateTimeOrNow falls back to the current time; the result must lie within one hour (1/24
    // day) after the time read before the call.
    double before = currentDateTime();
    double now = parseDateTimeOrNow("garbage");
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 1.0 / 24);
    // 38018.75 is 18:00 on that day, and formatDate drops the time.
    EXPECT_EQ(formatDate(38018.75), "01.02.2004");
}

TEST(DateTime, DosDates)
{
    // 2004-02-01 10:15:30 packed as MS-DOS date and time.
    std::uint32_t packed = ((24u << 9 | 2u << 5 | 1u) << 16) | (10u << 11 | 15u << 5 | 15u);
    // The date sits in the high 16 bits. The year counts from 1980 (24 is 2004), and the seconds
    // field holds seconds halved (15 prints as :30).
    EXPECT_EQ(formatDateTime(*fromDosDateTime(packed)), "01.02.2004 10:15:30");
    EXPECT_FALSE(fromDosDateTime(0).has_value()); // month 0
}
