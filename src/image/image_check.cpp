/*
 * Sends a medium that is not a regular file to the plain medium check. Otherwise it opens the
 * medium as a disc image and checks it through an ImageFolderSource and that source's opener.
 */
#include "image/image_check.h"

#include "image/image_folder_source.h"

namespace verolith::image {

ImageCheckResult checkMediumOrImage(const std::filesystem::path& diskFolder, const std::filesystem::path& medium,
                                    const checks::CheckOptions& options, const checks::CheckCallbacks& callbacks)
{
    ImageCheckResult result;
    std::error_code error;
    // A folder, or a path that cannot be examined, takes the plain check.
    if (!std::filesystem::is_regular_file(medium, error)) {
        result.report = checks::checkMedium(diskFolder, medium, options, callbacks);
        return result;
    }
    DiscImageResult opened = openDiscImage(medium);
    if (!opened.image) {
        // The report stays empty; only the image error is set.
        result.imageError = opened.error;
        return result;
    }
    ImageFolderSource source(opened.image, medium);
    result.report = checks::checkMedium(diskFolder, medium, options, callbacks, &source, source.opener());
    return result;
}

} // namespace verolith::image
