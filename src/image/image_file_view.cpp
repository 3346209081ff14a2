/*
 * Presents a file stored as a list of extents in a disc image as one run of bytes. Unrecorded
 * extents read as zeros. The size is capped at what the image actually holds. The owner pointer is
 * kept alongside the reference to the image's blocks.
 */
#include "image/image_file_view.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace verolith::image {

ImageFileView::ImageFileView(std::shared_ptr<const void> owner, const platform::MediumBlocks& medium,
                             std::vector<ImageExtent> extents, std::int64_t declaredSize)
    : owner_(std::move(owner)), medium_(medium), extents_(std::move(extents))
{
    // Only what the image holds: the extents up to the first one that runs past its end.
    std::int64_t held = 0;
    for (const ImageExtent& e : extents_) {
        if (e.length <= 0)
            continue;
        // An unrecorded extent holds no data, so it counts in full and reads as zeros.
        if (!e.recorded) {
            held += e.length;
            continue;
        }
        // With dataSize 10000, an extent at 9000 of length 2048 gives 1000 available; held grows
        // by 1000 and the scan stops.
        const std::int64_t available = std::clamp<std::int64_t>(medium_.dataSize() - e.offset, 0, e.length);
        held += available;
        if (available < e.length || e.offset < 0)
            break;
    }
    // The declared size is never exceeded, and the result is at least zero.
    size_ = std::clamp<std::int64_t>(declaredSize, 0, held);
}

posix::IoResult ImageFileView::readAt(std::int64_t offset, void* buffer, std::size_t count) const
{
    if (offset < 0)
        return {0, EINVAL};
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    std::int64_t extentStart = 0;
    // Extents of zero or negative length are skipped here as in the constructor, so extentStart
    // agrees with how the size was computed.
    for (const ImageExtent& e : extents_) {
        if (done == count || offset >= size_)
            break;
        if (e.length <= 0)
            continue;
        const std::int64_t extentEnd = extentStart + e.length;
        if (offset < extentEnd) {
            const std::int64_t within = offset - extentStart;
            // The piece stops at whichever comes first: the extent's end, the file's size, or the
            // space left in the buffer.
            const std::int64_t piece =
                std::min({extentEnd - offset, size_ - offset, static_cast<std::int64_t>(count - done)});
            const auto n = static_cast<std::size_t>(piece);
            if (!e.recorded)
                std::memset(out + done, 0, n);
            else if (const platform::MediumRead read = medium_.readData(e.offset + within, out + done, n); !read)
                return {done, read.error != 0 ? read.error : EIO};
            done += n;
            offset += piece;
        }
        extentStart = extentEnd;
    }
    // A read past size_ returns fewer bytes than asked, with no error.
    return {done, 0};
}

} // namespace verolith::image
