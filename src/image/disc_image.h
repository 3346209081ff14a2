#pragma once
// A disc image opened for a scan: an ".iso" of 2048-byte sectors, or the ".bin" of a
// bin/cue pair (or a raw ".img") of 2352-byte sectors. It is read as the disc it
// holds: the label and serial the volume reader gives the burned disc, the volume's
// size, and its file tree.

#include "image/image_tree.h"
#include "platform/medium_blocks.h"
#include "platform/medium_volume.h"
#include "posix/unique_fd.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace verolith::image {

enum class ImageErrorCode {
    None,
    Unreadable,    // cannot be opened or read (systemError says why)
    UnknownFormat, // readable, but no disc file system this program reads
};

struct ImageError {
    ImageErrorCode code = ImageErrorCode::None;
    int systemError = 0;
    explicit operator bool() const { return code != ImageErrorCode::None; }
};

class DiscImage {
public:
    DiscImage(posix::UniqueFd fd, platform::MediumBlocks blocks, platform::MediumVolume volume, std::int64_t volumeSize,
              std::unique_ptr<ImageTree> tree);

    const platform::MediumBlocks& blocks() const { return blocks_; }
    const platform::MediumVolume& volume() const { return volume_; }
    std::int64_t volumeSize() const { return volumeSize_; }
    const ImageTree& tree() const { return *tree_; }

private:
    posix::UniqueFd fd_;
    platform::MediumBlocks blocks_;
    platform::MediumVolume volume_;
    std::int64_t volumeSize_;
    std::unique_ptr<ImageTree> tree_;
};

struct DiscImageResult {
    std::shared_ptr<const DiscImage> image;
    ImageError error; // set exactly when there is no image
};

[[nodiscard]] DiscImageResult openDiscImage(const std::filesystem::path& path);

// Where the data of each sector lies in an image of this size whose first bytes, and
// those of sector 16, are given (2352-byte sectors start with a sync pattern).
[[nodiscard]] platform::SectorLayout detectSectorLayout(std::int64_t size, const std::uint8_t* sector16Raw,
                                                        std::size_t length);

// A short Russian text for the error.
std::string describeImageError(const ImageError& error, const std::string& printablePath);

} // namespace verolith::image
