/*
 * Turns a record's stored path and name into a place under a base directory, refusing components
 * that could leave it. The stored path is split at the archive marker. The part before the marker,
 * minus its root component, becomes file-system names below the base. The part after it becomes
 * the member text. A folder record, whose name starts with a backslash, may instead resolve to the
 * disk root.
 */
#include "store/entry_location.h"

#include "store/listing_format.h"
#include "text/catalogue_name.h"

#include <vector>

namespace verolith::store {
namespace {

std::vector<std::string> components(std::string_view stored)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= stored.size()) {
        size_t end = stored.find('\\', start);
        if (end == std::string_view::npos)
            end = stored.size();
        if (end > start)
            parts.emplace_back(stored.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The components below the base as file-system names; false for one that would
// leave it.
bool appendBelow(std::filesystem::path& path, const std::vector<std::string>& stored)
{
    for (const std::string& component : stored) {
        const std::string name = text::toFileSystemName(component);
        // Each of these could make a component name something other than one entry directly below
        // the path built so far.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos
            || name.find('\0') != std::string::npos)
            return false;
        path /= name;
    }
    return true;
}

} // namespace

// A file, or anything inside an archive, is held by the parent of path.
std::filesystem::path EntryLocation::folder() const { return isFolder && !insideArchive() ? path : path.parent_path(); }

std::optional<EntryLocation> locateEntry(const std::filesystem::path& base, const TFileInfo& record)
{
    EntryLocation location;
    location.isFolder = !record.Name.empty() && record.Name.front() == '\\';
    const std::string_view ownName =
        location.isFolder ? std::string_view(record.Name).substr(1) : std::string_view(record.Name);

    const std::string_view stored = record.Path;
    const size_t marker = stored.find(kArchiveMarker);
    // Without a marker, npos takes the whole stored path.
    std::vector<std::string> outer = components(stored.substr(0, marker));
    // The listing's root is the first component; the base stands for it.
    const bool hasRoot = !outer.empty();
    if (hasRoot)
        outer.erase(outer.begin());

    location.path = base;
    if (marker != std::string_view::npos) {
        if (!hasRoot || !appendBelow(location.path, outer))
            return std::nullopt;
        std::string member;
        for (const std::string& part : components(stored.substr(marker + 1)))
            member += part + "\\";
        location.member = member + std::string(ownName);
        return location;
    }
    // A folder record without a parent path is the root of the disk.
    if (location.isFolder && (ownName.empty() || !hasRoot)) {
        location.isDiskRoot = true;
        return location;
    }
    // A file record with an empty name adds an empty component, which appendBelow refuses.
    outer.emplace_back(ownName);
    if (!appendBelow(location.path, outer))
        return std::nullopt;
    return location;
}

std::filesystem::path folderDiskBase(const TCDInfo& disk) { return text::toFileSystemName(disk.VolLabel); }

} // namespace verolith::store
