#pragma once
// What "verolith-cli verify" prints of a finished check, and the status it exits with.

#include "checks/medium_check.h"

#include <ostream>

namespace verolith::cli {

// The status when the medium differs from its catalogue; 1 stays for errors.
inline constexpr int kVerifyDiffers = 3;

// Each finding, then the summary line, on `out` (only the summary, on `err`, when the
// catalogue has no listing for the disk). The status: 0 when the medium matches,
// kVerifyDiffers when anything differs or could not be read, 1 without a listing.
int printCheckReport(const checks::CheckReport& report, std::ostream& out, std::ostream& err);

} // namespace verolith::cli
