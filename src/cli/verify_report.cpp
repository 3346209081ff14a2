/*
 * Prints a finished medium check and turns it into an exit status. Findings go to `out` one per
 * line, then the summary line; a report without a listing prints only the summary, on `err`, and
 * returns 1.
 */
#include "cli/verify_report.h"

#include "cli/catalogue_access.h"

namespace verolith::cli {

int printCheckReport(const checks::CheckReport& report, std::ostream& out, std::ostream& err)
{
    if (report.listingMissing) {
        err << checks::summaryLine(report) << '\n';
        return 1;
    }
    for (const checks::Finding& f : report.findings) {
        // An empty finding path stands for the medium's root and prints as "\".
        out << checks::findingLabel(f) << ": " << (f.path.empty() ? std::string("\\") : printable(f.path));
        if (const std::string detail = checks::findingDetail(f); !detail.empty())
            out << " (" << detail << ")";
        out << '\n';
    }
    out << checks::summaryLine(report) << '\n';
    return report.matches() ? 0 : kVerifyDiffers;
}

} // namespace verolith::cli
