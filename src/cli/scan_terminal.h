#pragma once
// The scan command's side of a scan: the questions answered from the terminal (or by
// the command's options when no one is there to ask) and the progress line.

#include "scan/scan_info.h"
#include "scan/scan_questions.h"

#include <string>

namespace verolith::cli {

// A yes/no question on standard error, answered on standard input; `fallback` when
// standard input is not a terminal.
bool askYesNo(const std::string& question, bool fallback);

class TerminalQuestions : public scan::ScanQuestions {
public:
    scan::StopAnswer askInsertDisk(const scan::InsertDiskQuestion& question) override;
    scan::StopAnswer askSystemError(int error) override;
};

// "Папок: … Файлов: … В архивах: … Описаний: … Время: mm:ss"
std::string progressLine(const scan::TScanInfo& info, std::uint32_t nowTick);

} // namespace verolith::cli
