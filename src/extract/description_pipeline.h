#pragma once
// The per-file pipeline of a scan: decides by name, extension and settings which
// readers run on a file, stores what they read, and logs a reader that fails. It never
// throws and never stops the scan.

#include "extract/description_store.h"
#include "extract/earlier_entries.h"
#include "extract/file_facts.h"
#include "extract/file_readers.h"
#include "store/settings.h"

#include <atomic>
#include <filesystem>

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
    DescriptionPipeline(const FileReaders& readers, DescriptionStore& store, std::filesystem::path programFolder);

    // Runs the stages on one file; `settings` are the scan settings as they are now.
    void getFileDescriptions(const std::filesystem::path& file, const FileFacts& context,
                             const store::Settings& settings);
    // The executable steps the walk runs itself for files not listed as archives: the
    // icons of an ".exe" (SaveICOInBD), then the version data (ScanExe).
    void saveExeIcons(const std::filesystem::path& file, const FileFacts& context, const store::Settings& settings);
    void saveEXEInfo(const std::filesystem::path& file, const FileFacts& context, const store::Settings& settings);
    // A rescan: files unchanged since the earlier disk get its entries instead of being
    // read (null: every file is read).
    void setEarlierEntries(EarlierEntries* earlier) { earlier_ = earlier; }

private:
    void runStages(const std::filesystem::path& file, const FileFacts& context, const store::Settings& settings,
                   const StagePlan& plan, int& stage);
    // True when the earlier disk's entries stand in for reading the file.
    bool reuseEarlier(const std::filesystem::path& file, const FileFacts& context, const store::Settings& settings);
    void hashStage(const std::filesystem::path& file, const FileFacts& context);

    const FileReaders& readers_;
    DescriptionStore& store_;
    std::filesystem::path programFolder_;
    EarlierEntries* earlier_ = nullptr;
    // The file whose entries were copied: its executable steps are not run either.
    std::atomic<std::int64_t> reusedNumber_{-1};
};

// The substring test of the joined extension lists: the lower-cased extension must occur
// in the list; an empty extension never does.
[[nodiscard]] bool extensionInList(std::string_view lowerExtension, std::string_view joinedList);

} // namespace verolith::extract
