#include "scan/scan_session.h"

#include "extract/description_log.h"
#include "extract/description_pipeline.h"
#include "extract/stored_icons.h"
#include "index/name_index_builder.h"
#include "scan/folder_walk.h"
#include "scan/raw_listing.h"
#include "store/catalogue_cleanup.h"
#include "store/content_hashes.h"
#include "store/disk_id.h"
#include "store/disk_order.h"
#include "store/file_io.h"
#include "store/indexed_container.h"
#include "store/listing_format.h"
#include "store/path_case.h"
#include "text/catalogue_name.h"

#include <algorithm>
#include <cerrno>

namespace verolith::scan {
namespace {

// "(без метки)" in Windows-1251.
constexpr char kNoLabel[] = "(\xE1\xE5\xE7 \xEC\xE5\xF2\xEA\xE8)";

// Separators in the path, a final one not counted.
std::int32_t pathDepth(const std::string& path)
{
    std::string_view p = path;
    if (!p.empty() && p.back() == '/')
        p.remove_suffix(1);
    return static_cast<std::int32_t>(std::count(p.begin(), p.end(), '/'));
}

} // namespace

std::string folderVolLabel(const std::filesystem::path& root) { return text::toCatalogueName(root.native()); }

store::TCDInfo* findScannedDisk(const store::DiskList& list, ScanMode mode, const std::filesystem::path& root,
                                const VolumeInfo& volume)
{
    if (mode == ScanMode::Disc)
        return store::findDiskById(list, store::diskIdFromSerial(volume.serial));
    return store::findDiskByVolLabel(list, folderVolLabel(root));
}

ScanSession::ScanSession(const store::CatalogueLock& lock, const store::DiskList& list, ScanRequest request,
                         ScanServices services)
    : request_(std::move(request)), services_(std::move(services)), settings_(request_.settings)
{
    if (!services_.source) {
        ownSource_ = std::make_unique<PosixFolderSource>();
        services_.source = ownSource_.get();
    }
    info_.Mode = request_.mode;
    if (request_.mode == ScanMode::Disc) {
        info_.DiskId = store::diskIdFromSerial(request_.volume.serial);
        info_.VolLabel = request_.volume.label.empty() ? kNoLabel : request_.volume.label;
        discIcons_ = request_.discIcons ? *request_.discIcons : extract::getAutorunIcons(request_.root);
    } else {
        const store::TCDInfo* existing = findScannedDisk(list, request_.mode, request_.root, request_.volume);
        info_.DiskId = existing ? existing->DiskId : store::nextFolderDiskId(list.disks, lock.dataFolder());
        info_.VolLabel = folderVolLabel(request_.root);
    }
    auto diskFolder = store::diskFolderPath(lock.dataFolder(), info_.DiskId);
    if (!diskFolder)
        return;
    diskFolder_ = *diskFolder;
    // Entries read with other settings would leave out what the readers switched on since
    // would read: the earlier disk lends its entries only when scanned as this scan reads.
    reuseEarlier_ = request_.settings.extra.fastRescan && store::findDiskById(list, info_.DiskId)
                    && store::readWholeFile(diskFolder_ / kReaderSettingsName) == readerSettingsText(request_.settings);
    auto staging = store::makeStagingFolder(lock.dataFolder(), &writeError_);
    if (!staging)
        return;
    staging_ = *staging;
    if (!faultAllows("staging-made"))
        return;
    info_.FileCounter = 1;
    info_.setCurrentFolder(request_.root.native());
    info_.DriveLetter = request_.root.native().empty() ? 0 : request_.root.native().front();
    info_.RootDepth = pathDepth(request_.root.native());
    info_.VolumeSize = request_.volume.totalSize;
    info_.Cancel = false;
    info_.Idle = false;
    ready_ = true;
}

ScanSession::~ScanSession()
{
    if (worker_.joinable()) {
        stop(false);
        worker_.join();
    }
    if (!staging_.empty())
        store::removeTree(staging_); // never finished: nothing of it is kept
}

void ScanSession::start(std::function<void()> walkEnded)
{
    if (!ready_ || worker_.joinable())
        return;
    walkEnded_ = std::move(walkEnded);
    info_.StartTick = tickCount();
    worker_ = std::thread([this] { execute(); });
}

void ScanSession::wait()
{
    if (worker_.joinable())
        worker_.join();
}

void ScanSession::execute()
{
    extract::DescriptionStore store(staging_, info_.DescrIndex, info_.IcoIndex, info_.DescrCount);
    store.setWriteFailureHandler([this](const store::WriteError& error) { failWrite(error); });
    store.setLoggedFolder(diskFolder_);
    store.setHashIndex(&info_.HashIndex);
    // The disk being replaced stays as it was until the end: its entries can be copied.
    // Made before the pipeline, whose workers copy from it until it is finished.
    std::unique_ptr<extract::EarlierEntries> earlier;
    if (reuseEarlier_)
        earlier = extract::EarlierEntries::load(diskFolder_);
    const unsigned threads = request_.threads ? request_.threads : std::max(1u, std::thread::hardware_concurrency());
    // With more than one thread, the files are read on as many workers while the walk
    // goes on, and folders are read ahead of the walk on all but one. A suspended scan
    // holds the workers as well as the walk, and so does a question about the medium:
    // the files queued are read once it is back.
    extract::DescriptionPipeline pipeline(services_.readers, store, request_.programFolder, threads > 1 ? threads : 0,
                                          [this] { waitWhileHeld(); });
    pipeline.setEarlierEntries(earlier.get());
    std::vector<std::int64_t> sizes;
    bool written = false;
    {
        RawListing listing(staging_ / store::kUnfinishedListingName);
        if (listing.ok()) {
            WalkServices walkServices{info_,
                                      settings_,
                                      pipeline,
                                      services_.archives,
                                      *services_.source,
                                      [this](int error) { return stopOnMediumError(error); },
                                      [this, &listing] {
                                          waitWhileSuspended();
                                          if (!listing.ok())
                                              failWrite(listing.error());
                                      },
                                      threads - 1};
            FolderWalk walk(walkServices, staging_, listing);
            walk.scanFolder(request_.root);
            // Every file handed over is stored, also after a stop, as one thread would have.
            pipeline.finish();
            sizes = walk.folderSizes();
            listing.close();
        }
        written = listing.ok();
        if (!written)
            failWrite(listing.error());
    }
    // A listing that could not be written whole is never finished into "Files.Lst":
    // the catalogue would show a truncated disk as complete.
    bool finished = false;
    if (written && !writeError_) {
        finished = finishListing(staging_, sizes);
        if (!finished)
            failWrite(store::writeErrorFromErrno(staging_ / store::kListingFileName));
    }
    listingWritten_ = finished;
    // What this disk was read with, for a later rescan; a switch turned during the walk
    // leaves it unsaid, and a failed write only costs that rescan its shortcut.
    if (finished && readerSettingsText(settings_.current()) == readerSettingsText(request_.settings))
        static_cast<void>(
            store::writeFileAtomically(staging_ / kReaderSettingsName, readerSettingsText(request_.settings)));
    if (finished && !request_.imageFile.empty())
        static_cast<void>(store::writeFileAtomically(staging_ / kImageFileName, request_.imageFile.native()));
    // After a stop the files not reached would count as removed.
    if (earlier && finished && !info_.Cancel.load()) {
        rescan_ = earlier->finish();
        extract::logRescanChanges(request_.programFolder, diskFolder_, *rescan_);
    }
    for (const std::string& folder : info_.unreadableFolders())
        extract::logUnreadableFolder(request_.programFolder, folder);
    done_ = true;
    if (walkEnded_)
        walkEnded_();
}

void ScanSession::failWrite(const store::WriteError& error)
{
    {
        std::lock_guard lock(writeErrorMutex_);
        if (!writeError_)
            writeError_ = error;
    }
    info_.Cancel = true;
}

bool ScanSession::faultAllows(std::string_view step) const { return !services_.fault || services_.fault(step); }

void ScanSession::waitWhileSuspended()
{
    if (!suspended_.load(std::memory_order_relaxed))
        return;
    std::unique_lock lock(pauseMutex_);
    pauseChanged_.wait(lock, [this] { return !suspended_.load(); });
}

void ScanSession::waitWhileHeld()
{
    auto held = [this] { return suspended_.load() || asking_.load(); };
    if (!held())
        return;
    std::unique_lock lock(pauseMutex_);
    pauseChanged_.wait(lock, [&] { return !held(); });
}

void ScanSession::setAsking(bool asking)
{
    {
        std::lock_guard lock(pauseMutex_);
        asking_ = asking;
    }
    pauseChanged_.notify_all();
}

void ScanSession::suspend() { suspended_ = true; }

void ScanSession::resume()
{
    {
        std::lock_guard lock(pauseMutex_);
        suspended_ = false;
    }
    pauseChanged_.notify_all();
}

void ScanSession::stop(bool keepResults)
{
    if (!keepResults)
        saveResults_ = false;
    info_.Cancel = true;
    info_.Idle = true;
    resume();
}

bool ScanSession::stopOnMediumError(int error)
{
    // The workers wait meanwhile: the files queued are read once the medium is back.
    setAsking(true);
    StopAnswer answer = askAboutMedium(error);
    setAsking(false);
    if (answer == StopAnswer::GoOn)
        return false;
    stop(answer == StopAnswer::StopKeep);
    return true;
}

StopAnswer ScanSession::askAboutMedium(int error)
{
    StopAnswer answer;
    if (isMissingMedium(error)) {
        InsertDiskQuestion question{
            info_.VolLabel, request_.mode == ScanMode::Disc ? store::formatSerialDiskId(info_.DiskId) : info_.DiskId};
        for (;;) {
            answer = services_.questions->askInsertDisk(question);
            if (answer != StopAnswer::GoOn || request_.mode != ScanMode::Disc || !services_.volumeReader)
                break;
            // A disc scan goes on only with the same disc back in the drive.
            auto volume = services_.volumeReader(request_.root);
            if (volume && volume->serial != 0 && store::diskIdFromSerial(volume->serial) == info_.DiskId)
                break;
        }
    } else {
        answer = services_.questions->askSystemError(error);
    }
    return answer;
}

ScanOutcome ScanSession::finish(const store::CatalogueLock& lock, store::DiskList& list,
                                std::atomic<std::int32_t>& diskListState)
{
    wait();
    ScanOutcome outcome;
    outcome.diskId = info_.DiskId;
    outcome.cancelled = info_.Cancel.load() && !writeError_;
    info_.Idle = true;
    if (!ready_) {
        outcome.writeError = writeError_;
        return outcome;
    }
    if (saveResults_ && listingWritten_ && !writeError_ && faultAllows("walked")) {
        outcome = storeDisk(lock, list, diskListState, outcome);
        // The name index takes the new listing in. It is a cache the search checks
        // before use: failing to write it never fails the scan.
        if (outcome.result == ScanResult::Stored && request_.nameIndexInFinish)
            static_cast<void>(index::writeNameIndex(lock, list));
    } else if (!saveResults_ && !writeError_)
        outcome.result = ScanResult::Discarded;
    if (outcome.result != ScanResult::Stored)
        outcome.writeError = writeError_;
    // Whatever was not swapped in goes; a disk scanned again stays as it was.
    if (!staging_.empty())
        store::removeTree(staging_);
    staging_.clear();
    return outcome;
}

// A disc's icons replace those of an earlier scan of it (an empty entry when the disc
// names none), so the icon shown is the one the disc has now.
std::vector<store::NamedEntry> ScanSession::diskInfoEntries() const
{
    std::vector<store::NamedEntry> entries;
    if (request_.mode == ScanMode::Disc) {
        entries.push_back({store::discIconEntryName(info_.DiskId), discIcons_.large});
        entries.push_back({store::smallDiscIconEntryName(info_.DiskId), discIcons_.small});
    }
    if (request_.mediumProperties)
        entries.push_back({store::infoEntryName(info_.DiskId), store::formatInfoFile(*request_.mediumProperties)});
    return entries;
}

ScanOutcome ScanSession::storeDisk(const store::CatalogueLock& lock, store::DiskList& list,
                                   std::atomic<std::int32_t>& diskListState, ScanOutcome outcome)
{
    for (auto [index, name] : {std::pair{&info_.DescrIndex, "descr.idx"}, std::pair{&info_.IcoIndex, "ico.idx"},
                               std::pair{&info_.HashIndex, store::kHashIndexName}})
        // A disk without hashes gets no hash files at all, as before hashes existed.
        if ((index != &info_.HashIndex || !index->empty()) && !store::saveIndex(*index, staging_ / name)) {
            failWrite(store::writeErrorFromErrno(staging_ / name));
            return outcome;
        }
    if (!faultAllows("indexes-saved"))
        return outcome;

    // A disk scanned again keeps its name, groups and properties.
    store::TCDInfo* existing = store::findDiskById(list, info_.DiskId);
    store::TCDInfo disk = existing ? *existing : store::TCDInfo{};
    disk.Name = existing ? existing->Name : info_.VolLabel;
    disk.VolLabel = info_.VolLabel;
    disk.DiskId = info_.DiskId;
    disk.DiskSize = info_.VolumeSize;
    disk.Kind = static_cast<std::int32_t>(info_.Mode);
    std::int64_t folders = info_.FolderCount.load();
    std::int64_t files = info_.FileCounter.load() - folders;
    disk.FolderCount = static_cast<std::int32_t>(std::min<std::int64_t>(folders, INT32_MAX));
    disk.FileCount = static_cast<std::int32_t>(std::min<std::int64_t>(files, INT32_MAX));
    disk.IcoIndex = info_.IcoIndex;
    disk.DescrIndex = info_.DescrIndex;
    disk.DiscTypeIndex = 0;
    if (request_.mediumProperties)
        store::applyInfoFile(store::formatInfoFile(*request_.mediumProperties), disk);
    if (request_.selectedGroup > 0)
        store::joinGroup(disk, request_.selectedGroup);

    std::vector<const store::TCDInfo*> rows;
    for (const auto& d : list.disks)
        rows.push_back(d.get() == existing ? &disk : d.get());
    if (!existing)
        rows.push_back(&disk);
    const store::CommitResult commit = store::commitDiskFolder(
        lock, info_.DiskId, staging_, store::serializeDiskList(list.groups, rows), services_.fault, diskInfoEntries());
    if (commit.status == store::CommitStatus::Failed) {
        failWrite(commit.error ? commit.error : store::WriteError{EIO, lock.dataFolder() / store::kDiskListFileName});
        return outcome;
    }
    // Swapped in, or named by the journal that the next writer finishes from.
    staging_.clear();

    diskListState = 1;
    if (existing)
        *existing = std::move(disk);
    else
        list.disks.push_back(std::make_unique<store::TCDInfo>(std::move(disk)));
    list.stamp = store::diskListStamp(lock.dataFolder());
    store::sortDiskList(list.disks, list.sortFlag);
    if (request_.mode == ScanMode::Folder)
        diskListState = 3;
    outcome.diskListSaved = commit.status == store::CommitStatus::Committed;
    outcome.result = ScanResult::Stored;
    outcome.rescan = std::move(rescan_);
    return outcome;
}

} // namespace verolith::scan
