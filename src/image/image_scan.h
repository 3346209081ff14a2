#pragma once
// A scan of a disc image as the scan of the disc it holds, for the window and the
// command line alike: the image's volume as the disc's, its tree as the walk's source,
// and its files (archives inside included) read through the image.

#include "image/disc_image.h"
#include "image/image_folder_source.h"
#include "scan/scan_setup.h"

#include <memory>

namespace verolith::image {

struct ImageScan {
    std::shared_ptr<const DiscImage> image;
    std::unique_ptr<ImageFolderSource> source; // must outlive the scan session
    scan::ScanRequest request;
};

// The request (a disc scan rooted at the image's path) and the source; nothing, with
// the reason, when the image cannot be read as a disc.
struct ImageScanResult {
    std::optional<ImageScan> scan;
    ImageError error;
};
[[nodiscard]] ImageScanResult prepareImageScan(const std::filesystem::path& imagePath, const scan::ScanFolders& folders,
                                               store::Settings settings);

// The standard services, reading through the image.
scan::ScanServices imageScanServices(scan::ScanQuestions& questions, const ImageScan& scan);

} // namespace verolith::image
