#pragma once
// The HTML report: a head with the report's style, the title, the comment, an index of
// the disks, then one table per disk and folder section, in Windows-1251 with CR LF.

#include "store/catalogue_records.h"
#include "store/disk_list.h"
#include "store/settings.h"

#include <QString>

#include <filesystem>
#include <string>
#include <vector>

namespace verolith::search {

// The texts the user gives each report.
struct ReportTexts {
    QString title;
    QString comment;
};

inline constexpr char kProductHomePage[] = "https://verolith.tarnwell.net/";

// The document for the list. The first "|" of every record's Path is taken out in the
// list itself. An empty date format means no date column, a negative size unit no size
// column. Uses the report's colours and font.
std::string buildHtmlReport(std::vector<store::TFileInfo>& list, const store::TReportParam& param,
                            const ReportTexts& texts, const store::DiskList& disks);

// Writes the document; false when the file could not be written.
[[nodiscard]] bool writeHtmlReport(const std::filesystem::path& file, std::vector<store::TFileInfo>& list,
                                   const store::TReportParam& param, const ReportTexts& texts,
                                   const store::DiskList& disks);

} // namespace verolith::search
