/*
 * Builds the request for a folder scan or a disc scan from one set of shared fields, and the
 * services a real scan runs with: the standard file readers, the archive listing and the caller's
 * questions.
 */
#include "scan/scan_setup.h"

#include "extract/standard_readers.h"
#include "scan/archive_readers.h"

#include <QLocale>

namespace verolith::scan {
namespace {

ScanRequest request(ScanMode mode, const std::filesystem::path& root, const ScanFolders& folders,
                    store::Settings settings)
{
    ScanRequest request;
    request.mode = mode;
    request.root = root;
    request.programFolder = folders.programFolder;
    request.dataFolder = folders.dataFolder;
    request.settings = std::move(settings);
    return request;
}

} // namespace

ScanRequest folderScanRequest(const std::filesystem::path& root, const ScanFolders& folders, store::Settings settings)
{
    ScanRequest folder = request(ScanMode::Folder, root, folders, std::move(settings));
    // The folder's label and serial stay empty and 0, and a file system whose size cannot be read
    // gives a size of 0.
    folder.volume.totalSize = fileSystemSize(root).value_or(0);
    return folder;
}

ScanRequest discScanRequest(const std::filesystem::path& root, const VolumeInfo& volume, const ScanFolders& folders,
                            store::Settings settings)
{
    ScanRequest disc = request(ScanMode::Disc, root, folders, std::move(settings));
    disc.volume = volume;
    return disc;
}

ScanServices standardScanServices(ScanQuestions& questions)
{
    ScanServices services;
    // Only the address is kept, so the questions object must outlive every session that uses these
    // services.
    services.questions = &questions;
    services.archives = archiveReadersSeam();
    services.readers = extract::standardFileReaders(QLocale::system().decimalPoint().at(0).toLatin1());
    return services;
}

} // namespace verolith::scan
