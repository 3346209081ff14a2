/*
 * Answers a scan's questions from the terminal and builds its progress line. Every question goes
 * through askYesNo, which asks only when both standard input and standard error are terminals and
 * otherwise returns the caller's fallback. The scan questions test interactive() themselves first,
 * so without a terminal they stop the scan and keep what was walked.
 */
#include "cli/scan_terminal.h"

#include "cli/catalogue_access.h"

#include <unistd.h>

#include <cstring>
#include <iostream>

namespace verolith::cli {
namespace {

bool interactive() { return ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO); }

// The answer to a stop question: the results found so far are kept unless the user
// says otherwise.
scan::StopAnswer stopAnswer(bool stop)
{
    if (!stop)
        return scan::StopAnswer::GoOn;
    return askYesNo("Сохранить результаты сканирования?", true) ? scan::StopAnswer::StopKeep
                                                                : scan::StopAnswer::StopDiscard;
}

} // namespace

bool askYesNo(const std::string& question, bool fallback)
{
    if (!interactive())
        return fallback;
    std::cerr << '\n' << question << " [y/n] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer))
        return fallback;
    // A line starting with y, Y or the Cyrillic "д" means yes. An empty line or any other answer
    // means no, and only end of input gives the fallback.
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y' || answer.rfind("д", 0) == 0);
}

scan::StopAnswer TerminalQuestions::askInsertDisk(const scan::InsertDiskQuestion& q)
{
    // Without a terminal nobody can put the disk back: stop, keeping what was walked.
    if (!interactive())
        return scan::StopAnswer::StopKeep;
    // Answering no stops the scan but keeps its results; it never discards them.
    bool goOn = askYesNo("Вставьте диск " + printable(q.volLabel) + " сер.№ " + printable(q.displayDiskId)
                             + "\nпродолжить (y) или прервать сканирование (n)?",
                         false);
    return goOn ? scan::StopAnswer::GoOn : scan::StopAnswer::StopKeep;
}

scan::StopAnswer TerminalQuestions::askSystemError(int error)
{
    if (!interactive())
        return scan::StopAnswer::StopKeep;
    bool stop = askYesNo(std::string("В процессе сканирования произошла системная ошибка (") + std::strerror(error)
                             + ").\nВы хотите прервать сканирование?",
                         true);
    return stopAnswer(stop);
}

std::string progressLine(const scan::TScanInfo& info, std::uint32_t nowTick)
{
    return "Папок: " + std::to_string(info.FolderCount.load()) + "  Файлов: " + std::to_string(info.FileCounter.load())
           + "  В архивах: " + std::to_string(info.MemberCount.load())
           + "  Описаний: " + std::to_string(info.DescrCount.load())
           + "  Время: " + scan::formatElapsed(nowTick - info.StartTick.load());
}

} // namespace verolith::cli
