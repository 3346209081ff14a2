#pragma once
// The disc image a disk was scanned from, found again: its path is kept in the disk
// folder, and it is used only while it still holds that disc (its volume serial gives
// the disk's id), so a file replaced at that path is never taken for the disc.

#include "image/disc_image.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace verolith::image {

struct RememberedImage {
    std::shared_ptr<const DiscImage> image;
    std::filesystem::path path; // the image file, the root of the disk's paths
};

// The image file at `path` while it holds the disc `diskId`.
std::optional<RememberedImage> openImageOfDisk(const std::filesystem::path& path, std::string_view diskId);

// Nothing when the disk was not scanned from an image, or the image is gone, cannot be
// read or holds another disc now.
std::optional<RememberedImage> openRememberedImage(const std::filesystem::path& diskFolder, std::string_view diskId);

// Images found again, kept open while their files stay as they were, so that menus
// asking often do not read an image's descriptors each time. One thread only.
class RememberedImages {
public:
    std::optional<RememberedImage> find(const std::filesystem::path& diskFolder, const std::string& diskId);

private:
    struct Kept {
        RememberedImage image; // without an image when the file holds another disc
        struct stat status;
    };
    std::map<std::string, Kept> kept_;
};

} // namespace verolith::image
