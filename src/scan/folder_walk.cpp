/*
 * Walks a folder tree depth first into a RawListing: each folder's line, then its plain files,
 * then its subfolders recursively, then the lines of archives found in it. Folders come from a
 * FolderReadAhead that exists only during scanFolder, so walkFolder must take them with next() in
 * the order the read-ahead queues them. Archives are only noted while files are listed;
 * listDeferredArchives lists them before the recursion and writeArchiveLines writes them after it,
 * extracting description members per archive. Sizes go into folderSizes_ at indices from
 * FolderCount, and each written line advances FileCounter.
 */
#include "scan/folder_walk.h"

#include "archive/archive_kind.h"
#include "archive/extra_archive_kinds.h"

#include "extract/text_descriptions.h"
#include "scan/entry_date.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"

#include <cerrno>
#include <utility>

namespace verolith::scan {
namespace {

// The size array grows in steps of this many folders.
constexpr size_t kFolderSizeStep = 200;

std::string childPath(const std::string& folder, const std::string& name)
{
    return extract::FileLocation{folder, name}.path();
}

// The last component of the root path ("/" stays "/").
std::string rootName(const std::filesystem::path& root)
{
    std::string text = root.native();
    // Trailing slashes go first, so "/mnt/cd/" gives "cd" rather than an empty name; a path with
    // no slash is returned whole.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    size_t slash = text.rfind('/');
    return slash == std::string::npos || text.size() == 1 ? text : text.substr(slash + 1);
}

// The separator after each folder of a member's path inside the archive: ZIP uses "/",
// RAR a backslash; a self-extracting ".exe" gets no path at all.
std::string memberSeparator(const ArchiveListingEntry& archiveFolder)
{
    // Checked before the kind, so an .exe gets no member paths whatever kind its listing reported.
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

// isMediumError adds EIO to these three.
bool isMissingMedium(int error) { return error == ENOMEDIUM || error == ENXIO || error == ENODEV; }

bool isMediumError(int error) { return error == EIO || isMissingMedium(error); }

// folderSizes_ starts with 200 zeroed slots and grows a step at a time as folder indices reach its
// size.
FolderWalk::FolderWalk(WalkServices services, std::filesystem::path diskFolder, RawListing& listing)
    : services_(std::move(services)), diskFolder_(std::move(diskFolder)), listing_(listing),
      folderSizes_(kFolderSizeStep, 0)
{}

double FolderWalk::entryDate(std::time_t modified)
{
    // The entries of a tree share few distinct times (a copied or unpacked tree, files
    // saved together): each is converted to local time once. Times near or outside the
    // DOS range are not kept, since they may become "today", which changes at midnight.
    constexpr std::time_t kSurelyInRange[] = {315619200, 4354646400}; // 1980-01-02, 2107-12-30 UTC
    // A time inside this window stays between 1980 and 2107 in any local time zone, so it never
    // turns into today and may be cached.
    if (modified < kSurelyInRange[0] || modified >= kSurelyInRange[1])
        return dosResolutionDateTime(modified);
    // A direct-mapped cache: the slot is the time modulo the table size, and a different time
    // landing in the same slot replaces it, so a hit needs the exact time stored.
    CachedDate& cached = dates_[static_cast<std::uint64_t>(modified) % dates_.size()];
    if (!cached.valid || cached.modified != modified)
        cached = {true, modified, dosResolutionDateTime(modified)};
    return cached.date;
}

bool FolderWalk::cancelled()
{
    // The checkpoint hook, when set, runs on every check, before the flag is read.
    if (services_.checkpoint)
        services_.checkpoint();
    return services_.info.Cancel.load(std::memory_order_relaxed);
}

std::int64_t FolderWalk::scanFolder(const std::filesystem::path& root)
{
    // The read-ahead and its helpers live only for this scan; readAhead_ points at it just while
    // walkFolder runs, and its destructor joins the helpers on return.
    FolderReadAhead readAhead(services_.source, root.native(), services_.readAheadThreads, services_.info.Cancel);
    readAhead_ = &readAhead;
    // The root is its own name and path; level 0 leaves its catalogue path empty.
    std::int64_t size = walkFolder(root.native(), root.native(), {}, 0, 0.0);
    readAhead_ = nullptr;
    return size;
}

void FolderWalk::recordSize(const FolderState& folder)
{
    folderSizes_[static_cast<size_t>(folder.index)] = folder.size;
}

std::int64_t FolderWalk::walkFolder(const std::string& name, const std::string& path,
                                    const std::string& parentCataloguePath, int level, double date)
{
    if (cancelled())
        return 0;
    TScanInfo& info = services_.info;
    info.setCurrentFolder(path);
    FolderState folder;
    folder.path = path;
    // Each child gets the parent's catalogue path, a backslash and its own catalogue name, so the
    // root's children begin with a backslash.
    if (level > 0)
        folder.cataloguePath = parentCataloguePath + "\\" + text::toCatalogueName(name);
    folder.level = level;
    folder.date = date;
    // The number its own line takes, since the counter advances only after the line is appended;
    // its files carry it as folderNumber.
    folder.number = info.FileCounter.load(std::memory_order_relaxed);
    // Indices start at 1; one step of growth suffices since each call adds a single index: with
    // 200 slots, index 200 grows the array to 400.
    folder.index = info.FolderCount.fetch_add(1, std::memory_order_relaxed) + 1;
    if (static_cast<size_t>(folder.index) >= folderSizes_.size())
        folderSizes_.resize(folderSizes_.size() + kFolderSizeStep, 0);
    listing_.appendFolder(level, text::toCatalogueName(level == 0 ? rootName(path) : name), date);
    info.FileCounter.fetch_add(1, std::memory_order_relaxed);

    // A failed open or read of the medium is repeated while the user answers to go on.
    FolderReadAhead::Folder read = readAhead_->next();
    bool stopped = false, repeated = false;
    // The open error wins over the read error; the same Folder is reopened or reread until it no
    // longer fails with a medium error or the user stops.
    for (int error; isMediumError(error = read.openError ? read.openError : read.readError);) {
        if (services_.stopOnMediumError(error)) {
            stopped = true;
            break;
        }
        readAhead_->repeat(read);
        repeated = true;
    }
    // An unopened folder lists no entries and has size 0; after a stop the user was already asked,
    // so it is not also noted unreadable.
    if (read.openError != 0) {
        if (!stopped)
            info.noteUnreadableFolder(path);
        recordSize(folder);
        return 0;
    }
    // Vanished entries are counted only when the whole folder was read.
    if (read.readError == 0)
        info.VanishedFiles.fetch_add(read.vanished, std::memory_order_relaxed);
    else if (!stopped)
        info.noteUnreadableFolder(path); // whatever was read is kept; the rest cannot be had
    std::vector<FolderEntry>& entries = read.entries;
    // One read serves both passes: the files in directory order first, the subfolders
    // after them, as the listing orders them. A stopped read lists what came before it.
    listFiles(folder, entries);
    // After a stop or cancel this folder's subfolders and deferred archives are not visited.
    if (stopped || cancelled()) {
        recordSize(folder);
        return folder.size;
    }
    // After a medium error the read-ahead queued none of this folder's subfolders; descend puts
    // them at the front so the next() calls below return them in order.
    if (repeated)
        readAhead_->descend(read);
    // Must match the filter the read-ahead uses when it queues subfolders, since each recursive
    // call takes the next queued folder.
    std::erase_if(entries, [](const FolderEntry& e) { return !e.isFolder || e.name.front() == '.'; });
    listDeferredArchives(folder);
    for (const FolderEntry& sub : entries) {
        if (cancelled())
            break;
        std::int64_t size =
            walkFolder(sub.name, childPath(path, sub.name), folder.cataloguePath, level + 1, entryDate(sub.modified));
        // A child's size is dropped when the walk was cancelled during it.
        if (cancelled())
            break;
        folder.size += size;
    }
    // Restores the folder shown, which the recursion changed, before the archive lines are
    // written.
    info.setCurrentFolder(path);
    writeArchiveLines(folder);
    recordSize(folder);
    return folder.size;
}

WalkContext FolderWalk::contextFor(const FolderState& folder, std::string storedName, std::int64_t size, EntryKind kind)
{
    WalkContext c;
    // The value the next written line will take.
    c.fileNumber = services_.info.FileCounter.load(std::memory_order_relaxed);
    c.folderNumber = folder.number;
    c.lowerExtension = lowerExtensionOf(storedName);
    c.size = size;
    c.kind = kind;
    c.folderLevel = folder.level;
    c.folderDate = folder.date;
    c.storedName = std::move(storedName);
    return c;
}

void FolderWalk::listFiles(FolderState& folder, const std::vector<FolderEntry>& entries)
{
    for (const FolderEntry& e : entries) {
        if (e.isFolder)
            continue;
        const store::Settings& settings = services_.settings.current();
        // Every non-folder entry counts toward ScannedBytes and the folder size, archives
        // included.
        services_.info.ScannedBytes.fetch_add(e.size, std::memory_order_relaxed);
        double date = entryDate(e.modified);
        WalkContext context = contextFor(folder, text::toCatalogueName(e.name), e.size, e.kind);
        const extract::FileLocation file{folder.path, e.name};
        // Only regular files are checked for an archive kind; any other kind is written as a plain
        // line.
        int kind = e.kind == EntryKind::Regular
                       ? services_.archives.archiveKind(context.lowerExtension, settings, context.storedName)
                       : -1;
        // Marks a file whose line is written later, by listDeferredArchives.
        context.lineDeferred = kind >= 0;
        context.folderPath = &folder.cataloguePath;
        context.date = date;
        services_.pipeline.getFileDescriptions(file, context, settings);
        // A deferred archive keeps its real name for opening and its lower-cased catalogue name
        // for the listing.
        if (kind < 0)
            writePlainFile(file, context, date);
        else
            folder.deferred.push_back({e.name, text::toLowerCp1251(context.storedName), e.size, date});
        folder.size += e.size;
    }
}

void FolderWalk::writePlainFile(const extract::FileLocation& file, const WalkContext& context, double date)
{
    const store::Settings& settings = services_.settings.current();
    services_.pipeline.saveExeIcons(file, context, settings);
    services_.pipeline.saveEXEInfo(file, context, settings);
    services_.info.FileCounter.fetch_add(1, std::memory_order_relaxed);
    listing_.appendFile(context.storedName, context.size, date);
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
        // This archive's lines start here; earlier archives of the folder may already fill
        // archiveLines.
        size_t firstLine = folder.archiveLines.size();
        // An archive listed with no lines falls back to a plain file line; listArchive may turn a
        // kind 0 into the kind it found.
        bool listed = kind >= 0 && services_.archives.listArchive && services_.archives.listArchive(file, kind, context)
                      && folder.archiveLines.size() > firstLine;
        if (listed) {
            // The archive folder entry gets the real file name so writeArchiveLines can open the
            // archive again.
            folder.archiveLines[firstLine].fileSystemName = a.fileSystemName;
        } else {
            // Lines a failed listing left are removed, and the archive is written as a plain file
            // with its hash, from a fresh context.
            folder.archiveLines.resize(firstLine);
            const extract::FileLocation plainFile{folder.path, a.fileSystemName};
            const WalkContext plain = contextFor(folder, a.lowerName, a.size, EntryKind::Regular);
            services_.pipeline.saveArchiveHash(plainFile, plain, settings);
            writePlainFile(plainFile, plain, a.date);
        }
        if (cancelled())
            return;
    }
    folder.deferred.clear();
}

void FolderWalk::writeArchiveLines(FolderState& folder)
{
    TScanInfo& info = services_.info;
    // The folder line that members queued next belong to: the disk folder first, then each archive
    // folder or folder inside an archive.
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
        // A new archive: members queued from the previous one are extracted first, then the path
        // components are reset.
        if (line.type == ArchiveListingEntry::Type::ArchiveFolder) {
            if (current)
                readMemberDescriptions(folder, *current, pending);
            folderNumber = number;
            current = &line;
            components.clear();
            prefix.clear();
            // A self-extracting archive keeps its icon and version data.
            WalkContext context = contextFor(folder, line.name, line.size, EntryKind::Regular);
            const extract::FileLocation file{folder.path, line.fileSystemName};
            services_.pipeline.saveExeIcons(file, context, settings);
            services_.pipeline.saveEXEInfo(file, context, settings);
            services_.pipeline.saveArchiveHash(file, context, settings);
        }
        // Every line but a file takes a new folder index, whose size slot holds the line's own
        // size.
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

        // For kinds above 0 a folder line sets the member prefix: a ZIP folder "b" at level 4
        // under "a" at level 3, in an archive at level 2, gives relative 2, components [a, b] and
        // prefix "a/b/"; std::max keeps relative at least 1.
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
            // Queued with its path inside the archive and a context pointing at its enclosing
            // folder line.
            PendingMember member{prefix + line.name, contextFor(folder, line.name, line.size, EntryKind::Regular)};
            member.context.folderNumber = folderNumber;
            pending.push_back(std::move(member));
        }
        // Every archive line, whatever its type, takes one FileCounter number.
        info.FileCounter.fetch_add(1, std::memory_order_relaxed);
    }
    if (current && !cancelled())
        readMemberDescriptions(folder, *current, pending);
    folder.archiveLines.clear();
}

void FolderWalk::readMemberDescriptions(const FolderState& folder, const ArchiveListingEntry& archive,
                                        std::vector<PendingMember>& members)
{
    // Nothing is extracted when the archive had no description members.
    if (members.empty())
        return;
    const store::Settings& settings = services_.settings.current();
    // Paths keep the members' order, so the index ExtractMembers passes back selects the matching
    // member context.
    std::vector<std::string> paths;
    paths.reserve(members.size());
    for (const PendingMember& member : members)
        paths.push_back(member.path);
    // A description keeps no more than this: the extractor writes no more either.
    const std::int64_t limit = std::int64_t{settings[store::kMaxDescrSize]} * 1024;
    // With a MaxDescrSize of 64 the limit is 64 × 1024 = 65,536 bytes per member, extracted into
    // the disk folder.
    services_.archives.ExtractMembers(childPath(folder.path, archive.fileSystemName), archive.archiveKind, paths,
                                      diskFolder_, limit, [&](size_t index, const std::filesystem::path& file) {
                                          // Returning false ends the whole pass over the archive,
                                          // not just this member.
                                          if (cancelled())
                                              return false;
                                          // Only a file left directly in the disk folder is read.
                                          if (file.parent_path() == diskFolder_)
                                              services_.pipeline.getFileDescriptionsNow(
                                                  {diskFolder_.native(), file.filename().native()},
                                                  members[index].context, settings);
                                          return true;
                                      });
    // Emptied so the next archive's members start afresh.
    members.clear();
}

} // namespace verolith::scan
