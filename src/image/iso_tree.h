#pragma once
// The ISO 9660 file tree of an image, named as a system that reads every extension
// names it: Rock Ridge names when the primary tree carries them, else the Joliet tree,
// else the primary tree's own names (version ";1" and a final "." dropped). Dates
// are the directory records' own; a file in several extents (over 4 GiB) is one file.

#include "image/image_tree.h"
#include "platform/medium_blocks.h"
#include "platform/volume_formats.h"

#include <memory>

namespace verolith::image {

enum class IsoNames { Primary, Joliet, RockRidge };

class IsoTree final : public ImageTree {
public:
    // Nothing when the image's volume descriptor set holds no usable primary descriptor.
    [[nodiscard]] static std::unique_ptr<IsoTree> open(const platform::MediumBlocks& medium,
                                                       const platform::IsoDescriptors& set);

    const ImageEntry& root() const override { return root_; }
    int readFolder(const ImageEntry& folder, std::vector<ImageEntry>& entries) const override;

    IsoNames names() const { return names_; }
    // The volume space the primary descriptor declares, in bytes.
    std::int64_t volumeSize() const { return volumeSize_; }

    IsoTree(const platform::MediumBlocks& medium, IsoNames names, ImageEntry root, std::int64_t volumeSize,
            std::size_t systemUseSkip = 0);

private:
    platform::MediumBlocks medium_; // its own copy: the descriptor is the image's
    IsoNames names_;
    ImageEntry root_;
    std::int64_t volumeSize_;
    std::size_t systemUseSkip_; // bytes before the Rock Ridge entries of each record
};

} // namespace verolith::image
