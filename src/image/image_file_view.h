#pragma once
// A file of a disc image read from the image's ranges, never copied out. Its size is
// what the image really holds of it: a file claiming more than the image has ends
// where the image ends.

#include "image/image_tree.h"
#include "platform/medium_blocks.h"
#include "posix/read_only_file.h"

#include <memory>
#include <vector>

namespace verolith::image {

class ImageFileView final : public posix::ByteView {
public:
    // `owner` keeps the image's descriptor, read through `medium`, open for as long as
    // the view lives.
    ImageFileView(std::shared_ptr<const void> owner, const platform::MediumBlocks& medium,
                  std::vector<ImageExtent> extents, std::int64_t declaredSize);

    std::int64_t size() const override { return size_; }
    [[nodiscard]] posix::IoResult readAt(std::int64_t offset, void* buffer, std::size_t count) const override;

private:
    std::shared_ptr<const void> owner_;
    platform::MediumBlocks medium_;
    std::vector<ImageExtent> extents_;
    std::int64_t size_ = 0;
};

} // namespace verolith::image
