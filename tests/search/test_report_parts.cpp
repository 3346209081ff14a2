// The small pieces of the reports: sizes, colours, date formats, file names, HTML text.

#include "search/date_format.h"
#include "search/format_size.h"
#include "search/html_text.h"
#include "search/report_colors.h"
#include "search/report_files.h"
#include "support/temp_dir.h"
#include "text/codepage.h"
#include "text/datetime.h"

#include <gtest/gtest.h>

#include <QString>

using namespace verolith::search;
using verolith::testsupport::TempDir;
using verolith::testsupport::writeBytes;

namespace {

// Turns cp1251 output back into UTF-8 so it can be compared with the UTF-8 literals.
std::string utf8(const std::string& cp1251) { return verolith::text::fromCp1251(cp1251).toStdString(); }

TEST(FormatSize, UnitsRoundingAndGroups)
{
    struct Case {
        std::int64_t size;
        std::int32_t unit;
        const char* text;
    } cases[] = {
        {0, kKilobytes, "0 Кб"},
        {1, kKilobytes, "0 Кб"},
        {2, kKilobytes, "1 Кб"},
        {5000000, kKilobytes, "4 883 Кб"},
        {1500000, kKilobytes, "1 465 Кб"},
        {2047, kMegabytes, "0 Мб"},
        {2048, kMegabytes, "1 Мб"},
        {1234567, kBytes, "1 234 567 б"},
        {123, kBytes, "123 б"},
        {5000000000LL, kBytes, "5 000 000 000 б"},
        {-1234, kBytes, "-1 234 б"},
    };
    // Digits are grouped in threes split by blanks, with a minus sign kept in front; 1500000 bytes
    // is 1464.8 KB and shows as "1 465 Кб".
    for (const auto& c : cases)
        EXPECT_EQ(utf8(formatSize(c.size, c.unit)), c.text) << c.size << " unit " << c.unit;
}

TEST(ReportColors, HtmlColorSwapsToRgbAndShadeRoundsHalfToEven)
{
    // 12632256 is 0xC0C0C0, so swapping the bytes leaves it unchanged.
    EXPECT_EQ(htmlColor(12632256), "#C0C0C0");
    EXPECT_EQ(htmlColor(0x0000FF), "#FF0000"); // red in the low byte
    // The value is read low byte first as red, so 0x123456 gives red 56, green 34 and blue 12.
    EXPECT_EQ(htmlColor(0x00123456), "#563412");
    // The top byte is ignored.
    EXPECT_EQ(htmlColor(static_cast<std::int32_t>(0x80FFFFFF)), "#FFFFFF");
    // 0xC0 is 192, and 192 * 80 / 100 = 153.6, which rounds to 154 in each channel.
    EXPECT_EQ(shadeColor(12632256, 80), 154 | 154 << 8 | 154 << 16);
    // 5 * 50 / 100 = 2.5 -> 2; 7 * 50 / 100 = 3.5 -> 4.
    EXPECT_EQ(shadeColor(5 | 7 << 8, 50), 2 | 4 << 8);
    // 200 * 200 / 100 = 400, which is clamped to 255; the other channels stay 0.
    EXPECT_EQ(shadeColor(200, 200), 255);
}

TEST(DateFormat, OfferedFormatsAndMinutesAfterHours)
{
    // The hour and the minute are both single digits here, so an "mm" after "h" or "H" must come
    // out as the minute, 05, not the month, 02.
    double t = *verolith::text::encodeDateTime({2004, 2, 1, 9, 5, 7, 0});
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {
        {"mm.dd.yy", "02.01.04"},
        {"mm.dd.yyyy", "02.01.2004"},
        {"mm.dd.yy hh:nn", "02.01.04 09:05"},
        {"mmm.dd.yy", "фев.01.04"},
        {"dd.mmm.yyyy", "01.фев.2004"},
        {"dd.mm.yyyy H:mm", "01.02.2004 9:05"},
        {"d/m/yy h:mm:ss", "1.2.04 9:05:07"},
        {"dddd 'mm' \"dd\"", "воскресенье mm dd"},
        {"c", "01.02.2004 9:05:07"},
        {"mmmm", "Февраль"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8(formatDateTimeAs(verolith::text::toCp1251(QString::fromUtf8(c.format)), t)), c.text) << c.format;
}

TEST(UniqueFileName, FirstFreeNumberOnceAnyReportExists)
{
    TempDir dir;
    // An empty folder gives an empty path.
    EXPECT_EQ(uniqueFileName({}, "Report", ".html"), std::filesystem::path());
    EXPECT_EQ(uniqueFileName(dir.path(), "Report", ".html"), dir / "Report.html");
    writeBytes(dir / "Report1.html", "x");
    // Once Report1.html exists, the plain name is no longer used, even though Report.html is free:
    // the first free number, 2, is taken.
    EXPECT_EQ(uniqueFileName(dir.path(), "Report", ".html"), dir / "Report2.html");
    writeBytes(dir / "Report.txt", "x"); // another extension does not count
    EXPECT_EQ(uniqueFileName(dir.path(), "Report", ".txt"), dir / "Report1.txt");
}

TEST(CanCreateFile, CreatesFoldersAndTruncatesButFailsWhereItCannot)
{
    TempDir dir;
    // The missing folders a and b are created along the way.
    EXPECT_TRUE(canCreateFile(dir / "a/b/r.html"));
    EXPECT_TRUE(std::filesystem::exists(dir / "a/b/r.html"));
    writeBytes(dir / "old.txt", "content");
    EXPECT_TRUE(canCreateFile(dir / "old.txt"));
    EXPECT_EQ(std::filesystem::file_size(dir / "old.txt"), 0u);
    writeBytes(dir / "plain", "x");
    // A plain file standing where a folder is needed makes the call fail.
    EXPECT_FALSE(canCreateFile(dir / "plain/inside.html"));
}

TEST(HtmlText, EscapesMarkupAndKeepsCyrillicAsBytes)
{
    // The single quote becomes a numeric reference.
    EXPECT_EQ(htmlText(QStringLiteral("<script>&\"'")), "&lt;script&gt;&amp;&quot;&#39;");
    EXPECT_EQ(htmlText(QString::fromUtf8("Диск 中")),
              verolith::text::toCp1251(QString::fromUtf8("Диск ")) + "&#20013;");
    // Stored names come back to their real characters first: "<3C>" is a "<".
    EXPECT_EQ(htmlCatalogueText("<3C>script>"), "&lt;script&gt;");
    // In anchors, blanks become underscores and "=" becomes a numeric reference.
    EXPECT_EQ(htmlAnchor("\\my docs\\a=b"), "\\my_docs\\a&#61;b");
}

} // namespace
