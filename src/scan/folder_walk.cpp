#include "scan/folder_walk.h"

#include "archive/archive_kind.h"
#include "archive/extra_archive_kinds.h"

#include "extract/text_descriptions.h"
#include "scan/entry_date.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"

#include <fcntl.h>

#include <cerrno>

namespace verolith::scan {
namespace {

// The size array grows in steps of this many folders.
constexpr size_t kFolderSizeStep = 200;

std::string childPath(const std::string& folder, const std::string& name)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// The last component of the root path ("/" stays "/").
std::string rootName(const std::filesystem::path& root)
{
    std::string text = root.native();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    size_t slash = text.rfind('/');
    return slash == std::string::npos || text.size() == 1 ? text : text.substr(slash + 1);
}

// The separator after each folder of a member's path inside the archive: ZIP uses "/",
// RAR a backslash; a self-extracting ".exe" gets no path at all.
std::string memberSeparator(const ArchiveListingEntry& archiveFolder)
{
    if (lowerExtensionOf(archiveFolder.name) == ".exe")
        return {};
    if (archiveFolder.archiveKind == archive::kZipArchive || archive::isExtraArchiveKind(archiveFolder.archiveKind))
        return "/";
    if (archiveFolder.archiveKind == archive::kRarArchive)
        return "\\";
    return {};
}

// Description members are taken out of ZIP and RAR archives and the extra kinds.
bool readsMembers(const ArchiveListingEntry& archiveFolder)
{
    return archiveFolder.archiveKind == archive::kRarArchive || archiveFolder.archiveKind == archive::kZipArchive
           || archive::isExtraArchiveKind(archiveFolder.archiveKind);
}

} // namespace

bool isMissingMedium(int error) { return error == ENOMEDIUM || error == ENXIO || error == ENODEV; }

bool isMediumError(int error) { return error == EIO || isMissingMedium(error); }

FolderWalk::FolderWalk(WalkServices services, std::filesystem::path diskFolder, RawListing& listing)
    : services_(std::move(services)), diskFolder_(std::move(diskFolder)), listing_(listing),
      folderSizes_(kFolderSizeStep, 0)
{}

bool FolderWalk::cancelled()
{
    if (services_.checkpoint)
        services_.checkpoint();
    return services_.info.Cancel.load(std::memory_order_relaxed);
}

std::int64_t FolderWalk::scanFolder(const std::filesystem::path& root)
{
    return walkFolder(AT_FDCWD, root.native(), root.native(), {}, 0, 0.0);
}

void FolderWalk::recordSize(const FolderState& folder)
{
    folderSizes_[static_cast<size_t>(folder.index)] = folder.size;
}

std::int64_t FolderWalk::walkFolder(int parentFd, const std::string& name, const std::string& path,
                                    const std::string& parentCataloguePath, int level, double date)
{
    if (cancelled())
        return 0;
    TScanInfo& info = services_.info;
    info.setCurrentFolder(path);
    FolderState folder;
    folder.path = path;
    if (level > 0)
        folder.cataloguePath = parentCataloguePath + "\\" + text::toCatalogueName(name);
    folder.level = level;
    folder.date = date;
    folder.number = info.FileCounter.load(std::memory_order_relaxed);
    folder.index = info.FolderCount.fetch_add(1, std::memory_order_relaxed) + 1;
    if (static_cast<size_t>(folder.index) >= folderSizes_.size())
        folderSizes_.resize(folderSizes_.size() + kFolderSizeStep, 0);
    listing_.appendFolder(level, text::toCatalogueName(level == 0 ? rootName(path) : name), date);
    info.FileCounter.fetch_add(1, std::memory_order_relaxed);

    int fd = -1;
    for (;;) {
        fd = services_.source.openFolder(parentFd, name, level == 0);
        if (fd >= 0)
            break;
        if (!isMediumError(-fd)) {
            info.noteUnreadableFolder(path);
            recordSize(folder);
            return 0;
        }
        if (services_.stopOnMediumError(-fd)) {
            recordSize(folder);
            return 0;
        }
    }

    std::vector<FolderEntry> entries;
    bool goOn = readEntries(fd, path, entries);
    // One read serves both passes: the files in directory order first, the subfolders
    // after them, as the listing orders them.
    listFiles(folder, entries);
    if (!goOn || cancelled()) {
        services_.source.closeFolder(fd);
        recordSize(folder);
        return folder.size;
    }
    std::erase_if(entries, [](const FolderEntry& e) { return !e.isFolder || e.name.front() == '.'; });
    listDeferredArchives(folder);
    for (const FolderEntry& sub : entries) {
        if (cancelled())
            break;
        std::int64_t size = walkFolder(fd, sub.name, childPath(path, sub.name), folder.cataloguePath, level + 1,
                                       dosResolutionDateTime(sub.modified));
        if (cancelled())
            break;
        folder.size += size;
    }
    services_.source.closeFolder(fd);
    info.setCurrentFolder(path);
    writeArchiveLines(folder);
    recordSize(folder);
    return folder.size;
}

bool FolderWalk::readEntries(int fd, const std::string& path, std::vector<FolderEntry>& entries)
{
    for (;;) {
        std::int64_t vanished = 0;
        int error = services_.source.readFolder(fd, entries, vanished);
        if (error == 0) {
            services_.info.VanishedFiles.fetch_add(vanished, std::memory_order_relaxed);
            return true;
        }
        if (!isMediumError(error)) {
            // Whatever was read is kept; the rest of the folder cannot be had.
            services_.info.noteUnreadableFolder(path);
            return true;
        }
        if (services_.stopOnMediumError(error))
            return false; // the entries read before the failure are still listed
    }
}

WalkContext FolderWalk::contextFor(const FolderState& folder, const std::string& storedName, std::int64_t size,
                                   EntryKind kind)
{
    WalkContext c;
    c.fileNumber = services_.info.FileCounter.load(std::memory_order_relaxed);
    c.folderNumber = folder.number;
    c.lowerExtension = lowerExtensionOf(storedName);
    c.size = size;
    c.kind = kind;
    c.folderLevel = folder.level;
    c.folderDate = folder.date;
    c.storedName = storedName;
    return c;
}

void FolderWalk::listFiles(FolderState& folder, const std::vector<FolderEntry>& entries)
{
    for (const FolderEntry& e : entries) {
        if (e.isFolder)
            continue;
        const store::Settings& settings = services_.settings.current();
        services_.info.ScannedBytes.fetch_add(e.size, std::memory_order_relaxed);
        std::string storedName = text::toCatalogueName(e.name);
        double date = dosResolutionDateTime(e.modified);
        WalkContext context = contextFor(folder, storedName, e.size, e.kind);
        std::filesystem::path file = childPath(folder.path, e.name);
        int kind = e.kind == EntryKind::Regular
                       ? services_.archives.archiveKind(context.lowerExtension, settings, storedName)
                       : -1;
        context.lineDeferred = kind >= 0;
        context.folderPath = &folder.cataloguePath;
        context.date = date;
        services_.pipeline.getFileDescriptions(file, context, settings);
        if (kind < 0)
            writePlainFile(folder, e.name, storedName, e.size, date, e.kind);
        else
            folder.deferred.push_back({e.name, text::toLowerCp1251(storedName), e.size, date});
        folder.size += e.size;
    }
}

void FolderWalk::writePlainFile(const FolderState& folder, const std::string& fileSystemName,
                                const std::string& storedName, std::int64_t size, double date, EntryKind kind)
{
    const store::Settings& settings = services_.settings.current();
    WalkContext context = contextFor(folder, storedName, size, kind);
    std::filesystem::path file = childPath(folder.path, fileSystemName);
    services_.pipeline.saveExeIcons(file, context, settings);
    services_.pipeline.saveEXEInfo(file, context, settings);
    services_.info.FileCounter.fetch_add(1, std::memory_order_relaxed);
    listing_.appendFile(storedName, size, date);
}

void FolderWalk::listDeferredArchives(FolderState& folder)
{
    for (const DeferredArchive& a : folder.deferred) {
        const store::Settings& settings = services_.settings.current();
        WalkContext context = contextFor(folder, a.lowerName, a.size, EntryKind::Regular);
        context.archiveListing = &folder.archiveLines;
        context.memberCount = &services_.info.MemberCount;
        // Opened by its real name: the lower-cased one is only what the listing shows.
        std::filesystem::path file = childPath(folder.path, a.fileSystemName);
        int kind = services_.archives.archiveKind(context.lowerExtension, settings, a.lowerName);
        size_t firstLine = folder.archiveLines.size();
        bool listed = kind >= 0 && services_.archives.listArchive && services_.archives.listArchive(file, kind, context)
                      && folder.archiveLines.size() > firstLine;
        if (listed) {
            folder.archiveLines[firstLine].fileSystemName = a.fileSystemName;
        } else {
            folder.archiveLines.resize(firstLine);
            writePlainFile(folder, a.fileSystemName, a.lowerName, a.size, a.date, EntryKind::Regular);
        }
        if (cancelled())
            return;
    }
    folder.deferred.clear();
}

void FolderWalk::writeArchiveLines(FolderState& folder)
{
    TScanInfo& info = services_.info;
    std::int64_t folderNumber = folder.number;
    const ArchiveListingEntry* current = nullptr;
    std::vector<std::string> components; // folder names inside the archive, by relative level
    std::string prefix;
    std::vector<PendingMember> pending;
    for (const ArchiveListingEntry& line : folder.archiveLines) {
        if (cancelled())
            break;
        const store::Settings& settings = services_.settings.current();
        const std::int64_t number = info.FileCounter.load(std::memory_order_relaxed);
        if (line.type == ArchiveListingEntry::Type::ArchiveFolder) {
            if (current)
                readMemberDescriptions(folder, *current, pending);
            folderNumber = number;
            current = &line;
            components.clear();
            prefix.clear();
            // A self-extracting archive keeps its icon and version data.
            WalkContext context = contextFor(folder, line.name, line.size, EntryKind::Regular);
            std::filesystem::path file = childPath(folder.path, line.fileSystemName);
            services_.pipeline.saveExeIcons(file, context, settings);
            services_.pipeline.saveEXEInfo(file, context, settings);
        }
        if (line.type != ArchiveListingEntry::Type::File) {
            std::int64_t index = info.FolderCount.fetch_add(1, std::memory_order_relaxed) + 1;
            if (static_cast<size_t>(index) >= folderSizes_.size())
                folderSizes_.resize(folderSizes_.size() + kFolderSizeStep, 0);
            folderSizes_[static_cast<size_t>(index)] = line.size;
            std::string name = line.name;
            if (line.type == ArchiveListingEntry::Type::ArchiveFolder)
                name += '|';
            listing_.appendFolder(line.level, name, line.date);
        } else {
            listing_.appendFile(line.name, line.size, line.date);
        }

        if (current && current->archiveKind > 0 && line.type == ArchiveListingEntry::Type::Folder) {
            folderNumber = number;
            size_t relative = static_cast<size_t>(std::max(1, line.level - current->level));
            components.resize(relative);
            components[relative - 1] = line.name;
            prefix.clear();
            std::string separator = memberSeparator(*current);
            if (!separator.empty())
                for (const std::string& c : components)
                    prefix += c + separator;
        } else if (current && readsMembers(*current) && line.type == ArchiveListingEntry::Type::File
                   && services_.archives.ExtractMembers
                   && extract::isDescriptionExt(lowerExtensionOf(line.name), settings)) {
            PendingMember member{prefix + line.name, contextFor(folder, line.name, line.size, EntryKind::Regular)};
            member.context.folderNumber = folderNumber;
            pending.push_back(std::move(member));
        }
        info.FileCounter.fetch_add(1, std::memory_order_relaxed);
    }
    if (current && !cancelled())
        readMemberDescriptions(folder, *current, pending);
    folder.archiveLines.clear();
}

void FolderWalk::readMemberDescriptions(const FolderState& folder, const ArchiveListingEntry& archive,
                                        std::vector<PendingMember>& members)
{
    if (members.empty())
        return;
    const store::Settings& settings = services_.settings.current();
    std::vector<std::string> paths;
    paths.reserve(members.size());
    for (const PendingMember& member : members)
        paths.push_back(member.path);
    // A description keeps no more than this: the extractor writes no more either.
    const std::int64_t limit = std::int64_t{settings[store::kMaxDescrSize]} * 1024;
    services_.archives.ExtractMembers(childPath(folder.path, archive.fileSystemName), archive.archiveKind, paths,
                                      diskFolder_, limit, [&](size_t index, const std::filesystem::path& file) {
                                          if (cancelled())
                                              return false;
                                          // Only a file left directly in the disk folder is read.
                                          if (file.parent_path() == diskFolder_)
                                              services_.pipeline.getFileDescriptions(file, members[index].context,
                                                                                     settings);
                                          return true;
                                      });
    members.clear();
}

} // namespace verolith::scan
