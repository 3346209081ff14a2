/*
 * Turns a disc image file into a scan of the disc it holds. prepareImageScan opens the image,
 * builds a disc scan request from its volume label, serial and size, and creates the folder source
 * over its tree. imageScanServices then sends the walk, the file readers and the archive readers
 * through that source's opener. The ImageScan's source must stay alive while the services hold its
 * raw pointer.
 */
#include "image/image_scan.h"

#include "image/image_autorun.h"

#include "extract/standard_readers.h"
#include "scan/archive_readers.h"

#include <QLocale>

namespace verolith::image {

ImageScanResult prepareImageScan(const std::filesystem::path& imagePath, const scan::ScanFolders& folders,
                                 store::Settings settings)
{
    ImageScanResult result;
    DiscImageResult opened = openDiscImage(imagePath);
    if (!opened.image) {
        result.error = opened.error;
        return result;
    }
    const DiscImage& image = *opened.image;
    const scan::VolumeInfo volume{image.volume().label, image.volume().serial, image.volumeSize()};
    ImageScan scan;
    scan.request = scan::discScanRequest(imagePath, volume, folders, std::move(settings));
    scan.request.discIcons = imageAutorunIcons(opened.image);
    scan.request.imageFile = std::filesystem::absolute(imagePath).lexically_normal();
    scan.source = std::make_unique<ImageFolderSource>(opened.image, imagePath);
    scan.image = std::move(opened.image);
    result.scan = std::move(scan);
    return result;
}

scan::ScanServices imageScanServices(scan::ScanQuestions& questions, const ImageScan& scan)
{
    scan::ScanServices services = scan::standardScanServices(questions);
    // One opener serves both the file readers and the archive readers, so a file below the image's
    // path is read from the image's ranges and any other path from the file system.
    const posix::FileOpener opener = scan.source->opener();
    services.source = scan.source.get();
    services.readers = extract::standardFileReaders(QLocale::system().decimalPoint().at(0).toLatin1(), opener);
    services.archives = scan::archiveReadersSeam(opener);
    // The image is not a drive: "insert disk" finds it again by reading it anew.
    services.volumeReader = [](const std::filesystem::path& root) -> std::optional<scan::VolumeInfo> {
        DiscImageResult again = openDiscImage(root);
        if (!again.image)
            return std::nullopt;
        return scan::VolumeInfo{again.image->volume().label, again.image->volume().serial, again.image->volumeSize()};
    };
    return services;
}

} // namespace verolith::image
