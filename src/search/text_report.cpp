/*
 * Writes the found files as a plain text report built from the shared report sections. Each
 * section opens with a blank line and a rule, then its title, its folder links and one row per
 * file. A section with files ends with a count line giving links, files and total kilobytes.
 * writeTextReport builds the whole text in memory and hands it to writeFileAtomically.
 */
#include "search/text_report.h"

#include "search/date_format.h"
#include "search/format_size.h"
#include "search/report_sections.h"
#include "store/file_io.h"
#include "text/codepage.h"
#include "text/fields.h"
#include "text/name_escape.h"

#include <QList>

#include <algorithm>

namespace verolith::search {

namespace {

using text::appendLine;

// The count line always ends at column 80, whatever the width.
constexpr int kCountLineWidth = 80;

// Zero or negative counts give no padding, so an overlong name or count line runs past its column.
std::string blanks(long n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }

// Stored text as a reader sees it: the catalogue's escapes give back the characters
// the code page holds ("<3C>" is "<"); a control character, a character the code page
// lacks and a byte that was no UTF-8 keep their escapes, as nothing else shows them.
std::string readable(std::string_view stored)
{
    // Text with no '<' holds no escape and is returned as it is.
    if (stored.find('<') == std::string_view::npos)
        return std::string(stored);
    std::string out;
    out.reserve(stored.size());
    for (size_t i = 0; i < stored.size();) {
        if (stored[i] == '<') {
            if (auto e = text::parseEscape(stored, i)) {
                // A raw-byte escape or a control character keeps its escape text. Otherwise the
                // code point is mapped to Windows-1251, and a negative answer means the code page
                // lacks it.
                const int byte = e->rawByte || e->value < 0x20 ? -1 : text::unicodeToCp1251(e->value);
                if (byte >= 0)
                    out += static_cast<char>(byte);
                else
                    out += stored.substr(i, e->length);
                i += e->length;
                continue;
            }
        }
        // A '<' that does not start a valid escape is copied as an ordinary character.
        out += stored[i++];
    }
    return out;
}

std::string fileRow(const store::TFileInfo& f, const TextReportLayout& layout, long nameWidth)
{
    std::string row = readable(f.Name);
    if (layout.sizeUnit >= 0) {
        std::string size = formatSize(f.Size, layout.sizeUnit);
        // The size ends at column nameWidth: with nameWidth 60, a 20-character name and a
        // 7-character size get 33 blanks between them.
        row += blanks(nameWidth - static_cast<long>(row.size()) - static_cast<long>(size.size())) + size;
    }
    if (!layout.dateFormat.empty())
        row += "  " + formatDateTimeAs(layout.dateFormat, f.Date);
    return row;
}

} // namespace

std::string buildTextReport(std::vector<store::TFileInfo>& list, const TextReportLayout& layout,
                            const store::DiskList& disks)
{
    // A negative width gives an empty rule.
    const std::string rule(static_cast<size_t>(std::max(layout.width, 0)), layout.separator ? layout.separator : '~');
    // The date column takes the format's length plus the two blanks before it: width 80 with a
    // 10-character format leaves 68 for name and size.
    const long nameWidth =
        layout.dateFormat.empty() ? layout.width : layout.width - static_cast<long>(layout.dateFormat.size()) - 2;
    std::string out;
    for (const ReportSection& s : buildReportSections(list, disks)) {
        appendLine(out, "");
        appendLine(out, rule);
        if (s.isDisk) {
            appendLine(out, "");
            appendLine(out, "\xC4\xE8\xF1\xEA: " + readable(s.text)); // "Диск: "
            appendLine(out, "");
        } else {
            appendLine(out, readable(s.text));
        }
        appendLine(out, rule);
        for (const auto& link : s.links)
            appendLine(out, readable(link));
        for (const store::TFileInfo* row : s.rows)
            appendLine(out, fileRow(*row, layout, nameWidth));
        // A section with no file rows gets no count line, even when it holds links.
        if (!s.rows.empty()) {
            // "Каталогов: ", " Файлов: "
            std::string counts = "\xCA\xE0\xF2\xE0\xEB\xEE\xE3\xEE\xE2: " + std::to_string(s.links.size())
                                 + " \xD4\xE0\xE9\xEB\xEE\xE2: " + std::to_string(s.rows.size());
            // The total is always given in kilobytes, whatever size unit the layout uses.
            std::string total = formatSize(s.total, kKilobytes);
            appendLine(out, "");
            appendLine(
                out, counts
                         + blanks(kCountLineWidth - static_cast<long>(counts.size()) - static_cast<long>(total.size()))
                         + total);
        }
    }
    return out;
}

bool writeTextReport(const std::filesystem::path& file, std::vector<store::TFileInfo>& list,
                     const TextReportLayout& layout, const store::DiskList& disks)
{
    return store::writeFileAtomically(file, buildTextReport(list, layout, disks));
}

} // namespace verolith::search
