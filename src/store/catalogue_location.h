#pragma once
// Where the catalogue lives and the checks made before it is opened: the data
// folder beside the program, the write probe, the first-run marker and the
// temporary folder of extracted files.

#include <filesystem>
#include <string>

namespace verolith::store {

// The data folder inside a program folder.
std::filesystem::path dataFolderOf(const std::filesystem::path& programFolder);

enum class DataFolderStatus {
    Ready,
    NotWritable, // the data folder or the probe file could not be created
};

struct DataFolderResult {
    DataFolderStatus status = DataFolderStatus::Ready;
    // The folder "Files" was missing: the only sign of a first run. It exists now.
    bool firstRun = false;
};

// Creates the data folder with its parents when missing, proves that it can be
// written with the probe file "test.txt" (created, then deleted) and creates the
// folder "Files" on a first run.
[[nodiscard]] DataFolderResult prepareDataFolder(const std::filesystem::path& dataFolder);

// Empties the folder "Verolith" in the given temporary path (read-only files
// included) and creates it again. Returns the folder, or an empty path when it
// could not be created.
std::filesystem::path resetTemporaryFolder(const std::filesystem::path& systemTempPath);

} // namespace verolith::store
