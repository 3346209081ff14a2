/*
 * Sets up the folders the catalogue needs before it is opened. The data folder is created and
 * probed for writing, a missing "Files" folder marks the first run, and the temporary folder is
 * emptied and made again.
 */
#include "store/catalogue_location.h"

#include "store/file_io.h"

#include <fcntl.h>
#include <unistd.h>

namespace verolith::store {
namespace fs = std::filesystem;

fs::path dataFolderOf(const fs::path& programFolder) { return programFolder / "data"; }

DataFolderResult prepareDataFolder(const fs::path& dataFolder)
{
    DataFolderResult result;
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    // Errors from creating the folder are ignored; only whether a folder now stands at the path
    // decides the result.
    if (!fs::is_directory(dataFolder, ec)) {
        result.status = DataFolderStatus::NotWritable;
        return result;
    }
    fs::path probe = dataFolder / "test.txt";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        result.status = DataFolderStatus::NotWritable;
        return result;
    }
    ::close(fd);
    // Failing to remove the probe is not reported, since the write itself has already succeeded.
    fs::remove(probe, ec);

    fs::path files = dataFolder / "Files";
    if (!fs::exists(files, ec)) {
        result.firstRun = true;
        // A failed creation here is not reported, and firstRun stays set.
        fs::create_directory(files, ec);
    }
    return result;
}

fs::path resetTemporaryFolder(const fs::path& systemTempPath)
{
    fs::path folder = systemTempPath / "Verolith";
    removeTree(folder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec) ? folder : fs::path();
}

} // namespace verolith::store
