#include "scan/scan_session.h"

#include "extract/description_pipeline.h"
#include "scan/folder_walk.h"
#include "scan/raw_listing.h"
#include "store/disk_id.h"
#include "store/catalogue_cleanup.h"
#include "store/disk_order.h"
#include "store/file_io.h"
#include "store/indexed_container.h"
#include "store/path_case.h"
#include "text/catalogue_name.h"

#include <algorithm>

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

// A scan of a known disk starts its containers afresh, whatever case an older
// catalogue spelt them in.
void removeContainers(const std::filesystem::path& diskFolder)
{
    for (const char* name : {"ico.fld", "descr.fld", "ico.idx", "descr.idx"})
        while (auto found = store::findEntryIgnoringCase(diskFolder, name))
            if (!store::removeTree(*found))
                break;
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

ScanSession::ScanSession(const store::DiskList& list, ScanRequest request, ScanServices services)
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
    } else {
        const store::TCDInfo* existing = findScannedDisk(list, request_.mode, request_.root, request_.volume);
        info_.DiskId = existing ? existing->DiskId : store::nextFolderDiskId(list.disks);
        info_.VolLabel = folderVolLabel(request_.root);
    }
    auto folder = store::diskFolderPath(request_.dataFolder, info_.DiskId);
    if (!folder)
        return;
    diskFolder_ = *folder;
    std::error_code ec;
    std::filesystem::create_directories(diskFolder_, ec);
    if (!std::filesystem::is_directory(diskFolder_, ec))
        return;
    removeContainers(diskFolder_);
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
}

void ScanSession::start()
{
    if (!ready_ || worker_.joinable())
        return;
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
    extract::DescriptionStore store(diskFolder_, info_.DescrIndex, info_.IcoIndex, info_.DescrCount);
    extract::DescriptionPipeline pipeline(services_.readers, store, request_.programFolder);
    std::vector<std::int64_t> sizes;
    bool written = false;
    {
        RawListing listing(diskFolder_ / store::kUnfinishedListingName);
        if (listing.ok()) {
            WalkServices walkServices{info_,
                                      settings_,
                                      pipeline,
                                      services_.archives,
                                      *services_.source,
                                      [this](int error) { return stopOnMediumError(error); },
                                      [this] { waitWhileSuspended(); }};
            FolderWalk walk(walkServices, diskFolder_, listing);
            walk.ScanFolder(request_.root);
            sizes = walk.folderSizes();
            listing.close();
            written = listing.ok();
        }
    }
    // A listing that could not be written whole is never finished into "Files.Lst":
    // the catalogue would show a truncated disk as complete.
    listingWritten_ = written && FinishListing(diskFolder_, sizes);
    done_ = true;
}

void ScanSession::waitWhileSuspended()
{
    if (!suspended_.load(std::memory_order_relaxed))
        return;
    std::unique_lock lock(pauseMutex_);
    pauseChanged_.wait(lock, [this] { return !suspended_.load(); });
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
    StopAnswer answer;
    if (isMissingMedium(error)) {
        InsertDiskQuestion question{info_.VolLabel, request_.mode == ScanMode::Disc
                                                        ? store::formatSerialDiskId(info_.DiskId)
                                                        : info_.DiskId};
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
    if (answer == StopAnswer::GoOn)
        return false;
    stop(answer == StopAnswer::StopKeep);
    return true;
}

ScanOutcome ScanSession::finish(store::DiskList& list, std::atomic<std::int32_t>& diskListState)
{
    wait();
    ScanOutcome outcome;
    outcome.diskId = info_.DiskId;
    outcome.cancelled = info_.Cancel.load();
    info_.Idle = true;
    if (!ready_)
        return outcome;
    if (!saveResults_ || !listingWritten_) {
        // The record of a replaced disk goes too: its containers were emptied when the
        // scan began, so what it described is gone either way.
        if (store::DeleteDisk(request_.dataFolder, list, info_.DiskId) == store::DeleteStatus::NotFound)
            store::removeTree(diskFolder_);
        outcome.diskListSaved = true;
        outcome.result = listingWritten_ ? ScanResult::Discarded : ScanResult::Failed;
        diskListState = 3;
        return outcome;
    }

    diskListState = 1;
    store::TCDInfo* disk = request_.mode == ScanMode::Disc ? store::findDiskById(list, info_.DiskId)
                                                           : store::findDiskByVolLabel(list, info_.VolLabel);
    const bool existed = disk != nullptr;
    std::string keptName = existed ? disk->Name : std::string();
    if (!existed) {
        list.disks.push_back(std::make_unique<store::TCDInfo>());
        disk = list.disks.back().get();
    }
    store::SaveIndex(info_.DescrIndex, diskFolder_ / "descr.idx");
    store::SaveIndex(info_.IcoIndex, diskFolder_ / "ico.idx");
    disk->Name = existed ? keptName : info_.VolLabel;
    disk->VolLabel = info_.VolLabel;
    disk->DiskId = info_.DiskId;
    disk->DiskSize = info_.VolumeSize;
    disk->Kind = static_cast<std::int32_t>(info_.Mode);
    std::int64_t folders = info_.FolderCount.load();
    std::int64_t files = info_.FileCounter.load() - folders;
    disk->FolderCount = static_cast<std::int32_t>(std::min<std::int64_t>(folders, INT32_MAX));
    disk->FileCount = static_cast<std::int32_t>(std::min<std::int64_t>(files, INT32_MAX));
    disk->IcoIndex = info_.IcoIndex;
    disk->DescrIndex = info_.DescrIndex;
    disk->DiscTypeIndex = 0;
    if (request_.selectedGroup > 0)
        store::joinGroup(*disk, request_.selectedGroup);
    outcome.diskListSaved = store::saveDiskList(request_.dataFolder, list) == store::SaveStatus::Saved;
    store::sortDiskList(list.disks, list.sortFlag);
    if (request_.mode == ScanMode::Folder)
        diskListState = 3;
    outcome.result = ScanResult::Stored;
    return outcome;
}

} // namespace verolith::scan
