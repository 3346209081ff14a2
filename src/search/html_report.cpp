/*
 * Builds a whole HTML report page from found files and writes it in one atomic step.
 * buildReportSections splits the list into disk and folder sections. The page head carries a style
 * from the report parameters, then come the title, an optional comment and a list of disk links.
 * Each section then gets a header row with navigation anchors and a table of subfolder links and
 * file rows. Size and date columns follow the parameters; each one left out widens the name
 * column. Fixed labels are Windows-1251 byte strings.
 */
#include "search/html_report.h"

#include "search/date_format.h"
#include "search/format_size.h"
#include "search/html_text.h"
#include "search/report_colors.h"
#include "search/report_sections.h"
#include "store/file_io.h"
#include "text/codepage.h"
#include "text/fields.h"

#include <algorithm>

namespace verolith::search {

namespace {

using text::appendLine;

constexpr char kTableOpen[] = "<table WIDTH=\"100%\" CELLSPACING=\"1\" CELLPADDING=\"2\" BORDER=\"0\">";

// Raw text inside <STYLE> is not decoded: characters that could end the rule or the
// element are left out of the font name instead.
std::string cssFontName(std::string_view name)
{
    std::string out;
    // These five characters are dropped from the name: "A<b>" becomes "Ab".
    for (char c : name)
        if (c != '<' && c != '>' && c != '{' && c != '}' && c != ';')
            out += c;
    return out;
}

// A disk anchor is "CD" plus the escaped id. Folder anchors use "CD" plus the escaped id and path,
// as appendSectionHeader writes them.
std::string diskAnchor(const std::string& diskId) { return "#CD" + htmlAnchor(diskId); }

void appendHead(std::string& out, const store::TReportParam& p, const ReportTexts& texts)
{
    // One rule body, with colour, size and family taken from the parameters, is shared by TABLE
    // and BODY.
    const std::string style = "{ color : " + htmlColor(p.fontColor) + ";font-size : " + std::to_string(p.fontSize)
                              + ";font-family : " + cssFontName(p.fontName) + "}";
    appendLine(out, "<html>");
    appendLine(out, "<HEAD>");
    // The file is written in Windows-1251; without this browsers guess the encoding.
    appendLine(out, "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">");
    appendLine(out, "<STYLE TYPE=\"text/css\" >");
    appendLine(out, "TABLE " + style);
    appendLine(out, "BODY  " + style);
    appendLine(out, "</STYLE>");
    appendLine(out, "<TITLE>" + htmlText(texts.title) + "</TITLE>");
    appendLine(out, "</HEAD>");
    appendLine(out, "<BODY BGCOLOR=" + htmlColor(p.mainColor) + ">");
}

struct Columns {
    bool size;
    bool date;
};

void appendSectionHeader(std::string& out, const std::vector<ReportSection>& sections, size_t index,
                         const std::vector<size_t>& diskSections)
{
    const ReportSection& s = sections[index];
    if (s.isDisk) {
        // at is this disk's position among the disk sections. The previous and next links name the
        // neighbouring disks; at either end the name is empty, leaving an href of bare "#CD".
        auto at = std::find(diskSections.begin(), diskSections.end(), index) - diskSections.begin();
        std::string previous = at > 0 ? htmlAnchor(sections[diskSections[at - 1]].diskId) : std::string();
        std::string next = static_cast<size_t>(at) + 1 < diskSections.size()
                               ? htmlAnchor(sections[diskSections[at + 1]].diskId)
                               : std::string();
        appendLine(out, std::string(kTableOpen) + "<tr><td align = center width = 85%><font size =+1><a name = CD"
                            + htmlAnchor(s.diskId) + ">" + "\xC4\xE8\xF1\xEA: " + htmlCatalogueText(s.text)
                            + "</a></td><td width = 5%><a href = #CD" + previous
                            + "><<</a></td><td width = 5%><a href = #CD" + next
                            + ">>></a><td width = 5%><a href = #root><font size = +1>..</a></td></tr></table>"
                              "</font size = +1>");
        return;
    }
    // A folder header anchors on disk id plus folder path. Its ".." link targets disk id plus
    // parentPath of that path.
    appendLine(out, std::string(kTableOpen) + "<tr><td width = 95%><font size =+1><a name = CD"
                        + htmlAnchor(s.diskId + s.text) + ">" + htmlCatalogueText(s.text)
                        + "</a></font size = +1></td><td width = 5%><a href = #CD"
                        + htmlAnchor(s.diskId + parentPath(s.text))
                        + "><font size = +1>..</font size = +1></a></td></tr></table>");
}

void appendSectionTable(std::string& out, const ReportSection& s, const store::TReportParam& p, Columns columns)
{
    appendLine(out, "<TABLE WIDTH=\"100%\" CELLSPACING=\"2\" CELLPADDING=\"1\" BORDER=\"0\">");
    if (!s.rows.empty()) {
        // The name column grows by 15 for each column left out: no date gives 85, neither size nor
        // date gives 100.
        int nameWidth = 70 + (columns.date ? 0 : 15) + (columns.size ? 0 : 15);
        std::string header = "<TR BGCOLOR=\"" + htmlColor(shadeColor(p.backgroundColor, 80)) + "\"><TD width = "
                             + std::to_string(nameWidth) + "%><B>\xC8\xEC\xFF \xF4\xE0\xE9\xEB\xE0</TD>";
        if (columns.size)
            header += "<TD width = 15%><b>\xD0\xE0\xE7\xEC\xE5\xF0</b></TD>";
        if (columns.date)
            header += "<td width = 15%><b>\xC2\xF0\xE5\xEC\xFF</b></td></TR>";
        appendLine(out, header);
    }
    for (const auto& link : s.links) {
        // Only the part after the last backslash is shown; the link target keeps the full path.
        size_t last = link.rfind('\\');
        std::string_view component = std::string_view(link).substr(last == std::string::npos ? 0 : last + 1);
        appendLine(out, "<TR><TD width = 70%><a href = #CD" + htmlAnchor(s.diskId + link) + ">"
                            + htmlCatalogueText(component) + "</a></TD></TR>");
    }
    for (const store::TFileInfo* row : s.rows) {
        std::string line = "<TR BGCOLOR=\"" + htmlColor(p.backgroundColor) + "\"><TD width = 70%>"
                           + htmlCatalogueText(row->Name) + "</td>";
        if (columns.size)
            line += "<TD width = 15%>" + formatSize(row->Size, p.sizeUnit) + "</TD>";
        if (columns.date)
            line +=
                "<td width = 20%>" + htmlText(text::fromCp1251(formatDateTimeAs(p.dateFormat, row->Date))) + "</td>";
        appendLine(out, line + "</tr>");
    }
    if (!s.rows.empty())
        appendLine(out, "<TR><TD width = 70% >\xCA\xE0\xF2\xE0\xEB\xEE\xE3\xEE\xE2: " + std::to_string(s.links.size())
                            + " \xD4\xE0\xE9\xEB\xEE\xE2: " + std::to_string(s.rows.size())
                            + " \xCE\xE1\xFA\xB8\xEC: " + formatSize(s.total, kKilobytes) + "</TD></TR>");
}

} // namespace

std::string buildHtmlReport(std::vector<store::TFileInfo>& list, const store::TReportParam& param,
                            const ReportTexts& texts, const store::DiskList& disks)
{
    const std::vector<ReportSection> sections = buildReportSections(list, disks);
    std::vector<size_t> diskSections;
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i].isDisk)
            diskSections.push_back(i);
    // A negative size unit hides the size column; an empty date format hides the date column.
    const Columns columns{param.sizeUnit >= 0, !param.dateFormat.empty()};

    std::string out;
    appendHead(out, param, texts);
    appendLine(out, "<h1 align = center><a name = root></a>" + htmlText(texts.title) + "</h1><br>");
    // A comment made only of blanks is left out.
    if (!texts.comment.trimmed().isEmpty())
        appendLine(out, htmlText(texts.comment) + "<br>");
    for (size_t i : diskSections)
        appendLine(out, "<a href = " + diskAnchor(sections[i].diskId) + ">" + htmlCatalogueText(sections[i].text)
                            + "</a><br>");
    for (size_t i = 0; i < sections.size(); ++i) {
        appendLine(out, "</table>");
        appendSectionHeader(out, sections, i, diskSections);
        appendSectionTable(out, sections[i], param, columns);
    }
    appendLine(out, "</Table>");
    appendLine(out, "<br>");
    appendLine(out, "<br>");
    appendLine(out, std::string("<b>\xCE\xF2\xF7\xB8\xF2 \xF1\xE3\xE5\xED\xE5\xF0\xE8\xF0\xEE\xE2\xE0\xED "
                                "\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xEE\xE9 Tarnwell Verolith</b> <a href=\"")
                        + kProductHomePage + "\" target=\"_blank\">" + kProductHomePage + "</a>");
    appendLine(out, "</body>");
    appendLine(out, "</html>");
    return out;
}

bool writeHtmlReport(const std::filesystem::path& file, std::vector<store::TFileInfo>& list,
                     const store::TReportParam& param, const ReportTexts& texts, const store::DiskList& disks)
{
    // The whole page is built before writing starts, and writeFileAtomically's result is returned
    // unchanged.
    return store::writeFileAtomically(file, buildHtmlReport(list, param, texts, disks));
}

} // namespace verolith::search
