#pragma once
// "verolith.log" beside the program: one line per file whose information could not be
// read during a scan, and per folder that could not be listed. Opened, appended and
// closed for each line.

#include "extract/earlier_entries.h"

#include <filesystem>
#include <string_view>

namespace verolith::extract {

inline constexpr char kDescriptionLogName[] = "verolith.log";

// "Ошибка получения описания " + disk folder (with its trailing "/") + "|" + file + "|"
// + stage. The log is UTF-8, as the file-system paths in it are.
void logDescriptionFailure(const std::filesystem::path& programFolder, const std::filesystem::path& diskFolder,
                           const std::filesystem::path& file, int stage);

// "Не удалось прочитать папку " + folder: a folder the walk could not list.
void logUnreadableFolder(const std::filesystem::path& programFolder, const std::filesystem::path& folder);

// A rescan's lists: one line per file, "Повторное сканирование " + disk folder + "|" +
// "новый", "изменён" or "удалён" + "|" + catalogue path (shown as UTF-8).
void logRescanChanges(const std::filesystem::path& programFolder, const std::filesystem::path& diskFolder,
                      const RescanCounts& counts);

} // namespace verolith::extract
