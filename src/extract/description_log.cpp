/*
 * Appends lines to the description log in the program folder. It writes one line for a file whose
 * description failed, one per added, changed or removed path after a rescan, and one for an
 * unreadable folder. Each call opens the log, appends and closes it, and a failed open or write is
 * ignored.
 */
#include "extract/description_log.h"

#include "posix/full_io.h"
#include "posix/unique_fd.h"
#include "text/catalogue_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace verolith::extract {

namespace {

void appendLogLine(const std::filesystem::path& programFolder, const std::string& line)
{
    // O_APPEND keeps each line whole even if two programs log at once.
    posix::UniqueFd fd(
        ::open((programFolder / kDescriptionLogName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!fd.isOpen())
        return; // a log that cannot be written must not stop the scan
    // The result is discarded, so a short or failed write goes unreported.
    [[maybe_unused]] posix::IoResult written = posix::writeFully(fd.get(), line);
}

} // namespace

void logDescriptionFailure(const std::filesystem::path& programFolder, const std::filesystem::path& diskFolder,
                           const std::filesystem::path& file, int stage)
{
    std::string line = "Ошибка получения описания ";
    line += diskFolder.native();
    // A slash is added only when the folder lacks one, so the line reads folder/|file|stage.
    if (line.back() != '/')
        line += '/';
    line += '|';
    line += file.native();
    line += '|';
    line += std::to_string(stage);
    line += '\n';
    appendLogLine(programFolder, line);
}

void logRescanChanges(const std::filesystem::path& programFolder, const std::filesystem::path& diskFolder,
                      const RescanCounts& counts)
{
    // All changes are gathered into one string and written with one append, so they stay together
    // in the log. Nothing is written when no path changed.
    std::string lines;
    for (auto [kind, paths] : {std::pair{"новый", &counts.addedPaths}, std::pair{"изменён", &counts.changedPaths},
                               std::pair{"удалён", &counts.removedPaths}})
        for (const std::string& path : *paths)
            lines += "Повторное сканирование " + diskFolder.native() + "|" + kind + "|"
                     + text::displayText(path).toStdString() + "\n";
    if (!lines.empty())
        appendLogLine(programFolder, lines);
}

void logUnreadableFolder(const std::filesystem::path& programFolder, const std::filesystem::path& folder)
{
    appendLogLine(programFolder, "Не удалось прочитать папку " + folder.native() + "\n");
}

} // namespace verolith::extract
