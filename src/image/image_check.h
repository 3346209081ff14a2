#pragma once
// Checking a disk against its medium where that medium may be a disc image: a folder
// (a scanned folder, a mounted disc) is read as it is, an image file through its own
// tree, so a disc catalogued from an image, or burned from one, is checked without
// mounting anything.

#include "checks/medium_check.h"
#include "image/disc_image.h"

#include <filesystem>

namespace verolith::image {

struct ImageCheckResult {
    checks::CheckReport report;
    // Set, with nothing checked, when the medium is a file that is no readable image.
    ImageError imageError;
};

ImageCheckResult checkMediumOrImage(const std::filesystem::path& diskFolder, const std::filesystem::path& medium,
                                    const checks::CheckOptions& options, const checks::CheckCallbacks& callbacks = {});

} // namespace verolith::image
