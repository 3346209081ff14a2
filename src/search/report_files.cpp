/*
 * Picks a report file name that does not clash with earlier reports, then checks that the chosen
 * file can be created. uniqueFileName first scans the folder for any name of the form base...ext,
 * and only tries numbered names when one exists.
 */
#include "search/report_files.h"

#include <fstream>
#include <string>

namespace verolith::search {

namespace fs = std::filesystem;

namespace {

bool anyFileMatches(const fs::path& folder, std::string_view base, std::string_view ext)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // A prefix and suffix match is enough: with base "found" and ext ".htm", the names
        // "found.htm", "found7.htm" and "foundx.htm" all count. The size test stops base and ext
        // from sharing characters.
        if (name.size() >= base.size() + ext.size() && name.starts_with(base) && name.ends_with(ext))
            return true;
    }
    return false;
}

} // namespace

fs::path uniqueFileName(const fs::path& folder, std::string_view base, std::string_view ext)
{
    if (folder.empty())
        return {};
    std::string plain = std::string(base) + std::string(ext);
    if (!anyFileMatches(folder, base, ext))
        return folder / plain;
    std::error_code ec;
    // If the exists check fails, the candidate counts as free, so that number is returned.
    for (long n = 1;; ++n) {
        fs::path candidate = folder / (std::string(base) + std::to_string(n) + std::string(ext));
        if (!fs::exists(candidate, ec))
            return candidate;
    }
}

bool canCreateFile(const fs::path& file)
{
    std::error_code ec;
    fs::path folder = file.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec)
            return false;
    }
    // Opening with trunc empties an existing file, and the file stays in place after the check.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    return out.is_open();
}

} // namespace verolith::search
