#pragma once
// One scan of a folder or a disc, driven alike by the desktop program, the command line
// and the tests. The constructor prepares the disk folder and the scan state; start()
// runs the walk on a worker thread; finish() (on the caller's thread, once the worker
// is done) stores the disk in the disk list and "CD.lst", or removes every trace of a
// scan whose results are not to be kept. The engine never asks the user anything
// itself: medium errors reach the caller's ScanQuestions.

#include "archive/archive_seam.h"
#include "extract/file_readers.h"
#include "scan/folder_source.h"
#include "scan/scan_info.h"
#include "scan/scan_questions.h"
#include "scan/scan_settings.h"
#include "scan/volume_info.h"
#include "store/disk_list.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace verolith::scan {

struct ScanRequest {
    ScanMode mode = ScanMode::Folder;
    std::filesystem::path root;     // a folder scan's path is also its stored label
    VolumeInfo volume;              // of the root's drive
    std::filesystem::path programFolder; // "verolith.log" goes here
    std::filesystem::path dataFolder;
    store::Settings settings;
    std::int32_t selectedGroup = store::kAllDisksGroup; // a real group: the disk joins it
};

struct ScanServices {
    ScanQuestions* questions = nullptr; // required
    extract::FileReaders readers;
    archive::ArchiveSeam archives;
    VolumeReader volumeReader;          // disc scans: re-read after "insert disk"
    FolderSource* source = nullptr;     // the real file system when empty
};

// The disk a scan of this target would replace: a disc by the id of its serial, a
// folder by its path, letters folded. The caller asks before replacing it.
store::TCDInfo* findScannedDisk(const store::DiskList& list, ScanMode mode, const std::filesystem::path& root,
                                const VolumeInfo& volume);

// The label a folder scan stores: the path as catalogue text.
std::string folderVolLabel(const std::filesystem::path& root);

enum class ScanResult {
    Stored,    // the disk is in the list and "CD.lst" (also after a stop that kept results)
    Discarded, // stopped without keeping: the disk folder and record are gone
    Failed,    // the listing could not be written: nothing kept
};

struct ScanOutcome {
    ScanResult result = ScanResult::Failed;
    bool cancelled = false;
    bool diskListSaved = false;
    std::string diskId;
};

class ScanSession {
public:
    // TMain.InitScanBase: the disk id and label, the disk folder made ready (its
    // containers deleted), counters reset. The list must not change until finish().
    ScanSession(const store::DiskList& list, ScanRequest request, ScanServices services);
    ~ScanSession();
    ScanSession(const ScanSession&) = delete;
    ScanSession& operator=(const ScanSession&) = delete;

    // False when the disk folder could not be made; nothing is started then.
    bool ready() const { return ready_; }
    // Starts the worker thread (TVerolithThread).
    void start();
    bool finished() const { return done_.load(); }
    void wait();

    TScanInfo& info() { return info_; }
    const TScanInfo& info() const { return info_; }
    LiveScanSettings& settings() { return settings_; }

    // While the caller asks whether to stop, the walk stands still.
    void suspend();
    void resume();
    // The user decided to stop, keeping or discarding what was found.
    void stop(bool keepResults);

    // ThreadDone and TMain.EndOfScan: waits for the worker, then stores or discards.
    // `diskListState` becomes 1 after a disc scan, 3 after a folder scan.
    ScanOutcome finish(store::DiskList& list, std::atomic<std::int32_t>& diskListState);

private:
    void execute();
    bool stopOnMediumError(int error);
    void waitWhileSuspended();

    ScanRequest request_;
    ScanServices services_;
    TScanInfo info_;
    LiveScanSettings settings_;
    std::filesystem::path diskFolder_;
    std::unique_ptr<FolderSource> ownSource_;
    bool ready_ = false;
    std::atomic<bool> saveResults_{true};
    std::atomic<bool> listingWritten_{false};
    std::atomic<bool> done_{false};
    std::thread worker_;

    std::mutex pauseMutex_;
    std::condition_variable pauseChanged_;
    std::atomic<bool> suspended_{false};
};

} // namespace verolith::scan
