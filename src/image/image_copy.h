#pragma once
// Files and folders of a catalogued disc image copied out of the image, the way the
// file actions copy them from a medium (posix::copyItems): each item's source is a
// path below the image file's own path, as a disk scanned from an image has its
// paths rooted there. Names are the image's own bytes and land only inside the chosen
// folder; a folder met again below itself is not entered twice.

#include "image/disc_image.h"
#include "posix/tree_copy.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace verolith::image {

// The entry of the image at `path` (below `imageRoot`, or the root itself); nothing,
// with the errno in `error`, when the image holds none there.
std::optional<ImageEntry> findImageEntry(const DiscImage& image, const std::filesystem::path& imageRoot,
                                         const std::filesystem::path& path, int& error);

posix::CopyResult copyImageItems(const std::shared_ptr<const DiscImage>& image, const std::filesystem::path& imageRoot,
                                 const std::vector<posix::CopyItem>& items, const std::filesystem::path& destination,
                                 const posix::CopyHooks& hooks);

} // namespace verolith::image
