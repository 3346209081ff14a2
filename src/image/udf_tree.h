#pragma once
// The UDF file tree of an image (UDF 1.02 to 2.60 as DVD images and mkudffs carry it):
// physical partitions, and the metadata partition of UDF 2.50 and later; file
// entries and extended file entries with short, long or embedded allocation. Names
// come from the file identifiers, dates are the entries' modification times.

#include "image/image_tree.h"
#include "platform/medium_blocks.h"
#include "platform/volume_formats.h"

#include <memory>
#include <optional>
#include <vector>

namespace verolith::image {

class UdfTree final : public ImageTree {
public:
    // Nothing when the image holds no UDF file set this reader can follow.
    [[nodiscard]] static std::unique_ptr<UdfTree> open(const platform::MediumBlocks& medium,
                                                       const platform::UdfSequence& sequence);

    const ImageEntry& root() const override { return root_; }
    // The volume as Windows reports it: the label of the primary volume descriptor,
    // the serial of the File Set Descriptor (also where it lies in a metadata partition).
    const std::string& label() const { return label_; }
    std::uint32_t serial() const { return serial_; }
    int readFolder(const ImageEntry& folder, std::vector<ImageEntry>& entries) const override;

    // A partition as the volume's partition maps give it: where each of its blocks lies.
    struct Partition {
        std::int64_t start = 0;           // in bytes of the data space, for a physical one
        std::vector<ImageExtent> extents; // for the metadata partition: the metadata file
    };
    UdfTree(const platform::MediumBlocks& medium, std::vector<Partition> partitions);

private:
    std::optional<std::int64_t> blockOffset(std::uint16_t partition, std::uint32_t block) const;
    // The entry an ICB points at: a file or folder with its data's extents.
    std::optional<ImageEntry> readEntry(std::uint16_t partition, std::uint32_t block) const;

    platform::MediumBlocks medium_;
    std::vector<Partition> partitions_;
    ImageEntry root_;
    std::string label_;
    std::uint32_t serial_ = 0;
};

} // namespace verolith::image
