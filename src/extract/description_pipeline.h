#pragma once
// The per-file pipeline of a scan: decides by name, extension and settings which
// readers run on a file, stores what they read, and logs a reader that fails. It never
// throws and never stops the scan.

#include "extract/description_store.h"
#include "extract/file_facts.h"
#include "extract/file_readers.h"
#include "store/settings.h"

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

private:
    void runStages(const std::filesystem::path& file, const FileFacts& context, const store::Settings& settings,
                   const StagePlan& plan, int& stage);

    const FileReaders& readers_;
    DescriptionStore& store_;
    std::filesystem::path programFolder_;
};

// The substring test of the joined extension lists: the lower-cased extension must occur
// in the list; an empty extension never does.
[[nodiscard]] bool extensionInList(std::string_view lowerExtension, std::string_view joinedList);

} // namespace verolith::extract
