#pragma once
// The per-file pipeline of a scan: decides by name, extension and settings which
// readers run on a file, stores what they read, and logs a reader that fails. It never
// throws and never stops the scan.
//
// Deciding happens as a file is handed over; the reading runs on the pipeline's worker
// threads when it has any, and what was read is stored in the order the files were
// handed over, so the containers are the same whatever the number of threads.

#include "extract/description_store.h"
#include "extract/earlier_entries.h"
#include "extract/file_facts.h"
#include "extract/file_readers.h"
#include "extract/ordered_work.h"
#include "store/settings.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace verolith::extract {

// Stage numbers, as the log line names them (5 is not used).
enum DescriptionStage : int {
    kStageMp3 = 0,
    kStageAvi = 1,
    kStageExif = 2,
    kStagePicture = 3,
    kStageThumbnail = 4,
    kStageText = 6,
    kStageHash = 7,
};

struct StagePlan;

class DescriptionPipeline {
public:
    // workerThreads 0: every file is read and stored on the caller's thread as it is
    // handed over. A worker calls `beforeEachFile` (when given) before it reads a file:
    // a scan's pause holds the workers there too.
    DescriptionPipeline(const FileReaders& readers, DescriptionStore& store, std::filesystem::path programFolder,
                        unsigned workerThreads = 0, std::function<void()> beforeEachFile = {});
    ~DescriptionPipeline(); // stores what the files handed over still give

    // Runs the stages on one file; `settings` are the scan settings as they are now.
    void getFileDescriptions(const FileLocation& file, const FileFacts& context, const store::Settings& settings);
    // The same for a file that is gone once this returns (an archive member taken out
    // for its description): read at once, stored in its turn.
    void getFileDescriptionsNow(const FileLocation& file, const FileFacts& context, const store::Settings& settings);
    // The executable steps the walk runs itself for files not listed as archives: the
    // icons of an ".exe" (SaveICOInBD), then the version data (ScanExe).
    void saveExeIcons(const FileLocation& file, const FileFacts& context, const store::Settings& settings);
    void saveEXEInfo(const FileLocation& file, const FileFacts& context, const store::Settings& settings);
    // The content hash of an archive, run by the walk when it writes the archive's line:
    // the archive was handed over before its number was known (`lineDeferred`).
    void saveArchiveHash(const FileLocation& file, const FileFacts& context, const store::Settings& settings);
    // A rescan: files unchanged since the earlier disk get its entries instead of being
    // read (null: every file is read).
    void setEarlierEntries(EarlierEntries* earlier) { earlier_ = earlier; }

    // Waits for every file handed over and stores what it gave.
    void finish();

private:
    class FileJob;
    using Steps = std::function<void(FileJob&)>;

    void describe(const FileLocation& file, const FileFacts& context, const store::Settings& settings, bool now);
    void queue(const FileLocation& file, Steps steps, bool now);
    std::shared_ptr<const store::Settings> snapshot(const store::Settings& settings);
    void runStages(FileJob& job, const FileFacts& context, const store::Settings& settings, const StagePlan& plan,
                   int& stage) const;
    // True when the earlier disk's entries stand in for reading the file; the copy is
    // queued like a file's reading.
    bool reuseEarlier(const FileLocation& file, const FileFacts& context, const store::Settings& settings, bool now);
    void hashStage(FileJob& job, const FileFacts& context) const;

    const FileReaders& readers_;
    DescriptionStore& store_;
    std::filesystem::path programFolder_;
    EarlierEntries* earlier_ = nullptr;
    // The file whose entries were copied: its executable steps are not run either.
    std::int64_t reusedNumber_ = -1;
    // The settings the queued files are read with, shared until they change.
    std::shared_ptr<const store::Settings> settings_;
    OrderedWork work_;
};

// The substring test of the joined extension lists: the lower-cased extension must occur
// in the list; an empty extension never does.
[[nodiscard]] bool extensionInList(std::string_view lowerExtension, std::string_view joinedList);

} // namespace verolith::extract
