/*
 * Removes what interrupted scans and older layouts leave in the data folder. cleanCatalogue first
 * drops each listed disk whose folder lacks a finished listing, deleting that folder. It then
 * deletes disk-like folders that hold no listing. For catalogues below 1.4, it also clears
 * old-layout files from the folders kept. Every deleted path and dropped disk id goes into the
 * returned report, and folders that cannot be read are left alone.
 */
#include "store/catalogue_cleanup.h"

#include "store/disk_id.h"
#include "store/disk_list.h"
#include "store/file_io.h"
#include "text/codepage.h"

#include <optional>

namespace verolith::store {
namespace fs = std::filesystem;

namespace {

enum class Presence { Present, Absent, Unknown };

// Whether the folder holds a file of this name, letters A to Z ignoring case.
// Unknown when the folder exists but cannot be listed: a folder we cannot read is
// never taken for an unfinished scan and deleted.
Presence findFile(const fs::path& folder, std::string_view name)
{
    std::error_code ec;
    // A missing path, or one whose type cannot be read, counts as holding no such file.
    if (!fs::is_directory(folder, ec))
        return Presence::Absent;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return Presence::Unknown;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return Presence::Unknown;
        std::error_code typeEc;
        // Only regular files count, so a folder with the listing's name does not. A failed type
        // check also counts as not a file.
        if (text::equalsIgnoreAsciiCase(it->path().filename().native(), name) && it->is_regular_file(typeEc))
            return Presence::Present;
    }
    // An increment error that ends the loop leaves ec set, and a listing cut short this way is
    // reported as Unknown.
    return ec ? Presence::Unknown : Presence::Absent;
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Folders of the data folder that may be disk folders: the name holds "CD" (letter
// case as written); hidden folders are not visited.
std::vector<fs::path> diskLikeFolders(const fs::path& dataFolder)
{
    std::vector<fs::path> folders;
    std::error_code ec;
    fs::directory_iterator it(dataFolder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().native();
        // Names starting with a dot are skipped as hidden, and the "CD" test is case-sensitive.
        if (name.empty() || name[0] == '.' || name.find("CD") == std::string::npos)
            continue;
        std::error_code typeEc;
        if (it->is_directory(typeEc))
            folders.push_back(it->path());
    }
    return folders;
}

void removeAndNote(const fs::path& path, CleanupReport& report)
{
    removeTree(path);
    report.removedPaths.push_back(path);
}

// Files of layouts before 1.4: everything but the containers and the listing.
void removeOldLayoutFiles(const fs::path& folder, CleanupReport& report)
{
    std::vector<fs::path> doomed;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_directory(typeEc))
            continue;
        // Names are compared in lower case, so "DATA.IDX" is kept just like "data.idx".
        std::string name = lowerAscii(it->path().filename().native());
        size_t dot = name.rfind('.');
        // A name with no dot has an empty extension and is removed unless it is the listing.
        std::string_view ext = dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
        if (ext != ".fld" && ext != ".idx" && name != kListingName)
            doomed.push_back(it->path());
    }
    for (const auto& path : doomed)
        removeAndNote(path, report);
}

} // namespace

CleanupReport cleanCatalogue(const fs::path& dataFolder, std::vector<std::unique_ptr<TCDInfo>>& disks,
                             bool baseVersionBelow14)
{
    CleanupReport report;

    // Walking backwards lets erase remove a disk without shifting the disks still to be visited.
    for (size_t i = disks.size(); i-- > 0;) {
        auto folder = diskFolderPath(dataFolder, disks[i]->DiskId);
        bool finished = false;
        if (folder) {
            Presence listing = findFile(*folder, kListingName);
            Presence unfinished = findFile(*folder, kUnfinishedListingName);
            // A disk whose folder cannot be read keeps both its entry and its folder.
            if (listing == Presence::Unknown || unfinished == Presence::Unknown)
                continue;
            // A scan is finished only when the listing is present and the unfinished marker is
            // absent. Any other mix means an interrupted scan.
            finished = listing == Presence::Present && unfinished == Presence::Absent;
            if (!finished) {
                std::error_code ec;
                // symlink_status also sees a dangling link, so a broken folder link is removed
                // too. Nothing is removed when the path is gone.
                if (fs::exists(fs::symlink_status(*folder, ec)))
                    removeAndNote(*folder, report);
            }
        }
        // A disk with no folder path is also dropped from the list.
        if (!finished) {
            report.removedDiskIds.push_back(disks[i]->DiskId);
            disks.erase(disks.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    std::vector<fs::path> kept;
    for (const auto& folder : diskLikeFolders(dataFolder)) {
        // Unknown counts as keeping: only a folder known to lack a listing is removed.
        if (findFile(folder, kListingName) == Presence::Absent)
            removeAndNote(folder, report);
        else
            kept.push_back(folder);
    }

    // Old-layout files are cleared only from folders that survived both passes.
    if (baseVersionBelow14)
        for (const auto& folder : kept)
            removeOldLayoutFiles(folder, report);

    return report;
}

} // namespace verolith::store
