#pragma once
// One scan of a folder or a disc, driven alike by the desktop program, the command line
// and the tests. The constructor prepares a staging folder and the scan state; start()
// runs the walk on a worker thread, which writes the new disk into the staging folder
// only; finish() (on the caller's thread, once the worker is done) swaps the staged disk
// in and writes "CD.lst" as one change, or removes the staging folder of a scan whose
// results are not to be kept. Until that moment a disk being scanned again stays
// exactly as it was. The caller holds the catalogue's lock from before the constructor
// until after finish(). The engine never asks the user anything itself: medium errors
// reach the caller's ScanQuestions.

#include "extract/earlier_entries.h"
#include "extract/file_readers.h"
#include "extract/icon_extraction.h"
#include "scan/archive_seam.h"
#include "scan/folder_source.h"
#include "scan/scan_info.h"
#include "scan/scan_questions.h"
#include "scan/scan_settings.h"
#include "scan/volume_info.h"
#include "store/catalogue_lock.h"
#include "store/disk_info.h"
#include "store/disk_list.h"
#include "store/write_error.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace verolith::scan {

inline constexpr char kImageFileName[] = "image.path";

struct ScanRequest {
    ScanMode mode = ScanMode::Folder;
    std::filesystem::path root;          // a folder scan's path is also its stored label
    VolumeInfo volume;                   // of the root's drive
    std::filesystem::path programFolder; // "verolith.log" goes here
    std::filesystem::path dataFolder;
    store::Settings settings;
    std::int32_t selectedGroup = store::kAllDisksGroup; // a real group: the disk joins it
    // Stored with the disk as its information entry (maker, colour, capacity, disc type).
    std::optional<store::DiskProperties> mediumProperties;
    // A disc's icons when they are not those of the root's "autorun.inf" (a disc image).
    std::optional<extract::IconPair> discIcons;
    // A disc image's own path when the disc is read from one: kept in the disk folder
    // (kImageFileName) so that its files can be reached again without a drive.
    std::filesystem::path imageFile;
    // Threads that read folders and files: 0 one per core, 1 the worker thread alone.
    // The catalogue written is the same whatever the number.
    unsigned threads = 0;
    // finish() brings the name index up to date before it returns (the command line);
    // false leaves that to the caller, who builds it off its own thread (the window).
    bool nameIndexInFinish = true;
};

struct ScanServices {
    ScanQuestions* questions = nullptr; // required
    extract::FileReaders readers;
    ArchiveSeam archives;
    VolumeReader volumeReader;      // disc scans: re-read after "insert disk"
    FolderSource* source = nullptr; // the real file system when empty
    store::FaultHook fault;         // tests: stop or fail between the steps of storing
};

// The disk a scan of this target would replace: a disc by the id of its serial, a
// folder by its path, letters folded. The caller asks before replacing it.
store::TCDInfo* findScannedDisk(const store::DiskList& list, ScanMode mode, const std::filesystem::path& root,
                                const VolumeInfo& volume);

// The label a folder scan stores: the path as catalogue text.
std::string folderVolLabel(const std::filesystem::path& root);

enum class ScanResult {
    Stored,    // the disk is in the list and "CD.lst" (also after a stop that kept results)
    Discarded, // stopped without keeping: nothing of the scan is kept, a known disk is as before
    Failed,    // a write failed (see writeError): nothing kept, a known disk is as before
};

struct ScanOutcome {
    ScanResult result = ScanResult::Failed;
    bool cancelled = false;
    // False when the change is decided but its last renames failed: the next writer
    // to take the lock finishes it.
    bool diskListSaved = false;
    std::string diskId;
    store::WriteError writeError;
    // A rescan that kept what it could of the earlier disk: its files by fate.
    std::optional<extract::RescanCounts> rescan;
};

class ScanSession {
public:
    // TMain.InitScanBase: the disk id and label, an empty staging folder, counters
    // reset. `list` must be current (reloaded under the lock).
    ScanSession(const store::CatalogueLock& lock, const store::DiskList& list, ScanRequest request,
                ScanServices services);
    ~ScanSession();
    ScanSession(const ScanSession&) = delete;
    ScanSession& operator=(const ScanSession&) = delete;

    // False when the staging folder could not be made (preparationError says why);
    // nothing is started then.
    [[nodiscard]] bool ready() const { return ready_; }
    const store::WriteError& preparationError() const { return writeError_; }
    // Starts the worker thread (TVerolithThread). `walkEnded` is called on that thread
    // as its last act, once finished() is true: a window turns it into a queued call
    // instead of watching the flag.
    void start(std::function<void()> walkEnded = {});
    [[nodiscard]] bool finished() const { return done_.load(); }
    void wait();

    // A disc scan's icons from its "autorun.inf", taken when the scan is prepared; they
    // are stored with the disk, never before.
    const extract::IconPair& discIcons() const { return discIcons_; }

    TScanInfo& info() { return info_; }
    const TScanInfo& info() const { return info_; }
    LiveScanSettings& settings() { return settings_; }

    // While the caller asks whether to stop, the walk stands still.
    void suspend();
    void resume();
    // The user decided to stop, keeping or discarding what was found.
    void stop(bool keepResults);

    // ThreadDone and TMain.EndOfScan: waits for the worker, then stores or discards.
    // `diskListState` becomes 1 after a stored disc scan, 3 after a stored folder scan.
    [[nodiscard]] ScanOutcome finish(const store::CatalogueLock& lock, store::DiskList& list,
                                     std::atomic<std::int32_t>& diskListState);

private:
    void execute();
    // The first failed write stops the walk at once; later ones are consequences.
    void failWrite(const store::WriteError& error);
    [[nodiscard]] bool faultAllows(std::string_view step) const;
    ScanOutcome storeDisk(const store::CatalogueLock& lock, store::DiskList& list,
                          std::atomic<std::int32_t>& diskListState, ScanOutcome outcome);
    [[nodiscard]] bool stopOnMediumError(int error);
    StopAnswer askAboutMedium(int error);
    std::vector<store::NamedEntry> diskInfoEntries() const;
    void waitWhileSuspended();
    // The workers' hold: while suspended, and while the walk asks about the medium.
    void waitWhileHeld();
    void setAsking(bool asking);

    ScanRequest request_;
    ScanServices services_;
    TScanInfo info_;
    LiveScanSettings settings_;
    std::filesystem::path diskFolder_; // "CD" + id
    std::filesystem::path staging_;    // the new disk folder until it is swapped in
    std::unique_ptr<FolderSource> ownSource_;
    extract::IconPair discIcons_;
    bool ready_ = false;
    bool reuseEarlier_ = false; // a rescan with the setting FastRescan on
    std::optional<extract::RescanCounts> rescan_;
    std::mutex writeErrorMutex_;
    store::WriteError writeError_;
    std::atomic<bool> saveResults_{true};
    std::atomic<bool> listingWritten_{false};
    std::atomic<bool> done_{false};
    std::function<void()> walkEnded_;
    std::thread worker_;

    std::mutex pauseMutex_;
    std::condition_variable pauseChanged_;
    std::atomic<bool> suspended_{false};
    std::atomic<bool> asking_{false};
};

} // namespace verolith::scan
