// The report writers: sections, the text layout and the HTML document.

#include "search/html_report.h"
#include "search/text_report.h"
#include "search_fixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// Decodes cp1251 report bytes into UTF-8 for comparison.
std::string utf8(const std::string& bytes) { return text::fromCp1251(bytes).toStdString(); }

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // Splits the text on CR LF; any text after the last CR LF leaves start short of the end and
    // fails the check below.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.push_back(utf8(text.substr(start, end - start)));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return out;
}

store::TFileInfo file(const char* disk, const char* path, const char* name, std::int64_t size = 1500000)
{
    // Uses aggregate order, so the name comes before the path; the date is fixed, and the size
    // defaults to 1500000 bytes.
    return {disk, cp1251(name), cp1251(path), size, day(2004, 2, 1, 10, 15), -2, 1};
}

// Two disks, d1 and d2; a result on any other id has no disk name.
store::DiskList disks()
{
    store::DiskList list;
    for (auto [id, name] : {std::pair{"d1", "Мой диск"}, std::pair{"d2", "Второй"}}) {
        auto d = std::make_unique<store::TCDInfo>();
        d->DiskId = id;
        d->Name = cp1251(name);
        list.disks.push_back(std::move(d));
    }
    return list;
}

TEST(TextReport, RowsAlignToTheDateColumnAndSectionsFollowThePart)
{
    std::vector<store::TFileInfo> list = {file("d1", "\\a", "a.txt"), file("d1", "\\a\\b", "b.txt", 1024)};
    // The fields are the rule character, the date format, the size unit (1 shows kilobytes here)
    // and the line width.
    search::TextReportLayout layout{'=', "dd.mm.yyyy", 1, 80};
    auto out = lines(search::buildTextReport(list, layout, disks()));
    const std::string rule(80, '=');
    // 5 for the name, 55 blanks, 8 for "1 465 Кб", 2 blanks and 10 for the date make 80, so the
    // date ends at the last column.
    const std::string row = "a.txt" + std::string(55, ' ') + "1 465 Кб  01.02.2004";
    // The 22-character count, 50 blanks and 8 for the size make 80, so the total ends where the
    // size column ends.
    const std::string countA = "Каталогов: 1 Файлов: 1" + std::string(50, ' ') + "1 465 Кб";
    // 22 + 54 + 4 ("2 Кб") = 80.
    const std::string countB = "Каталогов: 0 Файлов: 1" + std::string(54, ' ') + "2 Кб";
    // The disk block comes first and lists its subfolder \a. Each folder section is framed by
    // rules and lists its subfolders, then its file rows, a blank line and a count line. That
    // count covers the child folders and files: \a has 1 and 1, \a\b has 0 and 1.
    std::vector<std::string> expected = {"",   rule,     "",     "Диск: Мой диск",
                                         "",   rule,     "\\a",  "",
                                         rule, "\\a",    rule,   "\\a\\b",
                                         row,  "",       countA, "",
                                         rule, "\\a\\b", rule,   "b.txt" + std::string(59, ' ') + "2 Кб  01.02.2004",
                                         "",   countB};
    EXPECT_EQ(out, expected);
    // QString counts characters, not UTF-8 bytes, so this checks the row is 80 characters wide.
    EXPECT_EQ(QString::fromStdString(row).size(), 80);
}

TEST(TextReport, ColumnsCanBeLeftOutAndLongNamesPushTheSize)
{
    // Disk zz is not in the list, so its heading has an empty name; the 79-character name leaves
    // no room for padding.
    std::vector<store::TFileInfo> list = {file("zz", "", "a.txt"), file("zz", "", std::string(79, 'n').c_str())};
    // Rule character 0 falls back to "~", the empty date format drops the date column, and unit 0
    // gives plain bytes.
    search::TextReportLayout noDate{0, "", 0, 80};
    auto out = lines(search::buildTextReport(list, noDate, disks()));
    ASSERT_GE(out.size(), 8u);
    EXPECT_EQ(out[1], std::string(80, '~'));
    EXPECT_EQ(out[3], "Диск: ");
    // 5 + 64 + 11 ("1 500 000 б") = 80.
    EXPECT_EQ(out[6], "a.txt" + std::string(64, ' ') + "1 500 000 б");
    // 79 + 11 = 90: a name too long for the gap pushes the size past column 80 with no blank in
    // between.
    EXPECT_EQ(out[7], std::string(79, 'n') + "1 500 000 б");
    std::vector<store::TFileInfo> again = {file("zz", "", "a.txt")};
    // Unit -1 leaves out the size, and the date follows the name after two blanks.
    search::TextReportLayout noSize{'-', "dd.mm.yy", -1, 80};
    EXPECT_EQ(lines(search::buildTextReport(again, noSize, disks()))[6], "a.txt  01.02.04");
}

TEST(TextReport, NamesShowTheirCharactersWhereTheCodePageHoldsThem)
{
    // Stored names keep escapes for what a Windows name cannot hold.
    std::vector<store::TFileInfo> list = {
        file("d1", "\\a<7C>b", "<3C>b>&amp.txt", 1024), file("d1", "\\a<7C>b", "<4E2D>.txt", 1024),
        file("d1", "\\a<7C>b", "x<0A>y", 1024), file("d1", "\\a<7C>b", "<%FF><3C>", 1024)};
    search::TextReportLayout layout{0, "", 1, 80};
    auto out = lines(search::buildTextReport(list, layout, disks()));
    ASSERT_EQ(out.size(), 17u);
    // The path escape <7C> is shown as "|".
    EXPECT_EQ(out[6], "\\a|b");
    EXPECT_EQ(out[9], "\\a|b");
    // The size still ends at column 80: the name counts as shown.
    EXPECT_EQ(out[11], "<b>&amp.txt" + std::string(65, ' ') + "2 Кб");
    // An escape for a character the code page lacks stays as written and counts as its 6 shown
    // characters.
    EXPECT_EQ(out[12], "<4E2D>.txt" + std::string(66, ' ') + "2 Кб");
    // This escape also stays as written: 6 + 70 + 4 = 80.
    EXPECT_EQ(out[13], "x<0A>y" + std::string(70, ' ') + "2 Кб");
    // A byte escape keeps only itself escaped.
    EXPECT_EQ(out[14], "<%FF><" + std::string(70, ' ') + "2 Кб");
}

class HtmlReport : public ::testing::Test {
protected:
    // Every build uses the "dd.mm.yyyy" date format, whatever p holds; the title holds markup
    // characters to show they are escaped.
    std::vector<std::string> build(std::vector<store::TFileInfo> list, store::TReportParam p = {})
    {
        p.dateFormat = "dd.mm.yyyy";
        return lines(search::buildHtmlReport(list, p, {QString::fromUtf8("Отчёт <b>&"), "  "}, disks()));
    }
};

TEST_F(HtmlReport, HeadIndexAndFooter)
{
    auto out = build({file("d1", "", "a.txt"), file("d2", "", "b.txt")});
    std::vector<std::string> head = {"<html>",
                                     "<HEAD>",
                                     "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">",
                                     "<STYLE TYPE=\"text/css\" >",
                                     "TABLE { color : #000000;font-size : 14;font-family : Arial}",
                                     "BODY  { color : #000000;font-size : 14;font-family : Arial}",
                                     "</STYLE>",
                                     "<TITLE>Отчёт &lt;b&gt;&amp;</TITLE>",
                                     "</HEAD>",
                                     "<BODY BGCOLOR=#D0D0D0>",
                                     "<h1 align = center><a name = root></a>Отчёт &lt;b&gt;&amp;</h1><br>",
                                     "<a href = #CDd1>Мой диск</a><br>",
                                     "<a href = #CDd2>Второй</a><br>",
                                     "</table>"};
    ASSERT_GT(out.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + head.size()), head);
    // The first disk has no disk before it, so its back link is a bare #CD, while its forward link
    // goes to d2.
    EXPECT_NE(out[14].find("<a name = CDd1>Диск: Мой диск</a></td><td width = 5%><a href = #CD><<</a></td>"
                           "<td width = 5%><a href = #CDd2>>></a>"),
              std::string::npos);
    auto second = std::find_if(out.begin(), out.end(),
                               [](const std::string& l) { return l.find("<a name = CDd2>") != std::string::npos; });
    ASSERT_NE(second, out.end());
    // The last disk's forward link is likewise a bare #CD.
    EXPECT_NE(second->find("<a href = #CDd1><<</a></td><td width = 5%><a href = #CD>>></a>"), std::string::npos);
    // The last six lines close the table, hold the footer with the program link, and close the
    // html.
    std::vector<std::string> tail(out.end() - 6, out.end());
    EXPECT_EQ(tail[0], "</Table>");
    EXPECT_EQ(tail[3].rfind("<b>Отчёт сгенерирован программой Tarnwell Verolith</b> <a href=\"", 0), 0u);
    EXPECT_EQ(tail[5], "</html>");
}

TEST_F(HtmlReport, SectionsLinksRowsAndSummaries)
{
    // A path with a blank becomes an anchor with underscores, as in "my_docs" and "a_b".
    auto out = build({file("d1", "\\my docs", "<script>.txt"), file("d1", "\\my docs\\a b", "x.txt", 1024)});
    // Index line 11, then sections from line 12.
    std::vector<std::string> body(out.begin() + 12, out.end() - 6);
    // Only d1 has results, so both neighbour links are a bare #CD. Each folder then gets a header
    // whose ".." links to its parent, a column header, links to its subfolders, its file rows and
    // a summary line.
    std::vector<std::string> expected = {
        "</table>",
        "<table WIDTH=\"100%\" CELLSPACING=\"1\" CELLPADDING=\"2\" BORDER=\"0\"><tr><td align = center width = 85%>"
        "<font size =+1><a name = CDd1>Диск: Мой диск</a></td><td width = 5%><a href = #CD><<</a></td>"
        "<td width = 5%><a href = #CD>>></a><td width = 5%><a href = #root><font size = +1>..</a></td></tr></table>"
        "</font size = +1>",
        "<TABLE WIDTH=\"100%\" CELLSPACING=\"2\" CELLPADDING=\"1\" BORDER=\"0\">",
        "<TR><TD width = 70%><a href = #CDd1\\my_docs>my docs</a></TD></TR>",
        "</table>",
        "<table WIDTH=\"100%\" CELLSPACING=\"1\" CELLPADDING=\"2\" BORDER=\"0\"><tr><td width = 95%><font size =+1>"
        "<a name = CDd1\\my_docs>\\my docs</a></font size = +1></td><td width = 5%><a href = #CDd1>"
        "<font size = +1>..</font size = +1></a></td></tr></table>",
        "<TABLE WIDTH=\"100%\" CELLSPACING=\"2\" CELLPADDING=\"1\" BORDER=\"0\">",
        "<TR BGCOLOR=\"#9A9A9A\"><TD width = 70%><B>Имя файла</TD><TD width = 15%><b>Размер</b></TD>"
        "<td width = 15%><b>Время</b></td></TR>",
        "<TR><TD width = 70%><a href = #CDd1\\my_docs\\a_b>a b</a></TD></TR>",
        "<TR BGCOLOR=\"#C0C0C0\"><TD width = 70%>&lt;script&gt;.txt</td><TD width = 15%>1 465 Кб</TD>"
        "<td width = 20%>01.02.2004</td></tr>",
        "<TR><TD width = 70% >Каталогов: 1 Файлов: 1 Объём: 1 465 Кб</TD></TR>",
        "</table>",
        "<table WIDTH=\"100%\" CELLSPACING=\"1\" CELLPADDING=\"2\" BORDER=\"0\"><tr><td width = 95%><font size =+1>"
        "<a name = CDd1\\my_docs\\a_b>\\my docs\\a b</a></font size = +1></td><td width = 5%><a href = #CDd1\\my_docs>"
        "<font size = +1>..</font size = +1></a></td></tr></table>",
        "<TABLE WIDTH=\"100%\" CELLSPACING=\"2\" CELLPADDING=\"1\" BORDER=\"0\">",
        "<TR BGCOLOR=\"#9A9A9A\"><TD width = 70%><B>Имя файла</TD><TD width = 15%><b>Размер</b></TD>"
        "<td width = 15%><b>Время</b></td></TR>",
        "<TR BGCOLOR=\"#C0C0C0\"><TD width = 70%>x.txt</td><TD width = 15%>2 Кб</TD><td width = "
        "20%>01.02.2004</td></tr>",
        "<TR><TD width = 70% >Каталогов: 0 Файлов: 1 Объём: 2 Кб</TD></TR>",
    };
    EXPECT_EQ(body, expected);
}

TEST_F(HtmlReport, MissingParentsComeFirstAndColumnsWiden)
{
    store::TReportParam p;
    // sizeUnit -1 drops the size column.
    p.sizeUnit = -1;
    std::vector<store::TFileInfo> list = {file("d1", "\\x\\y", "f"), file("d1", "\\x|\\z", "g")};
    // buildHtmlReport changes the list it is given, so each build gets a fresh copy.
    std::vector<store::TFileInfo> copy = list;
    std::string html = search::buildHtmlReport(copy, p, {}, disks());
    EXPECT_EQ(copy[1].Path, "\\x\\z") << "the first | is taken out of the list itself";
    // Sections: disk, \x (links only), \x\y, \x\z.
    EXPECT_LT(html.find("<a name = CDd1\\x>"), html.find("<a name = CDd1\\x\\y>"));
    EXPECT_LT(html.find("<a name = CDd1\\x\\y>"), html.find("<a name = CDd1\\x\\z>"));
    // With no size column, the name heading takes 85% next to the 15% date column.
    EXPECT_NE(html.find("<TD width = 85%><B>\xC8\xEC\xFF \xF4\xE0\xE9\xEB\xE0</TD><td width = 15%>"),
              std::string::npos);
    p.dateFormat.clear();
    copy = list;
    html = search::buildHtmlReport(copy, p, {}, disks());
    // With no date column either, the name heading takes the full 100%.
    EXPECT_NE(html.find("<TD width = 100%><B>\xC8\xEC\xFF \xF4\xE0\xE9\xEB\xE0</TD>\r\n"), std::string::npos);
    EXPECT_NE(html.find("<TD width = 70%>f</td></tr>"), std::string::npos);
}

TEST_F(HtmlReport, RecurringPathsStartASecondSectionAndRootFilesStayWithTheDisk)
{
    std::vector<store::TFileInfo> list = {file("d1", "\\a", "1"), file("d1", "\\b", "2"), file("d1", "\\a", "3"),
                                          file("d1", "", "4")};
    std::string html = search::buildHtmlReport(list, {}, {}, disks());
    size_t first = html.find("<a name = CDd1\\a>");
    // \a comes back after \b, so it gets a second section instead of being merged into the first.
    EXPECT_NE(html.find("<a name = CDd1\\a>", first + 1), std::string::npos);
    EXPECT_EQ(html.find("<a name = CDd1>", html.find("<a name = CDd1>") + 1), std::string::npos)
        << "no section of its own for the root";
    // The disk section: two links to \a, one to \b, then the root file's row.
    size_t disk = html.find("<a name = CDd1>");
    // The disk section ends at the first table close after its anchor.
    size_t nextSection = html.find("\r\n</table>\r\n", disk);
    std::string diskPart = html.substr(disk, nextSection - disk);
    // The root file "4" is listed in the disk's own section.
    EXPECT_NE(diskPart.find(">4</td>"), std::string::npos);
    EXPECT_NE(diskPart.find("\xCA\xE0\xF2\xE0\xEB\xEE\xE3\xEE\xE2: 3 "), std::string::npos);
}

} // namespace
