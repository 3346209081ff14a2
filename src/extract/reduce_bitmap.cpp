/*
 * Computes thumbnail sizes and shrinks 24-bit bitmaps by averaging. rangeOwners maps each source
 * row and column to the output row or column that takes it; reduceToSize sums each output cell's
 * source pixels and divides by their count. reduceBitmap joins the two, taking its size from
 * boxedSize.
 */
#include "extract/reduce_bitmap.h"

#include <algorithm>

namespace verolith::extract {
namespace {

// For each source index, the output index whose range holds it, or -1 when no range
// does (the source lines after the last range's end are never used).
std::vector<int> rangeOwners(int sourceLength, int targetLength)
{
    std::vector<int> owner(static_cast<std::size_t>(sourceLength), -1);
    std::int64_t lastEnd = -1;
    // For example, source 10 and target 4 give ends 0, 2, 5 and 7. Output 0 owns row 0, output 1
    // owns 1–2, output 2 owns 3–5 and output 3 owns 6–7, while rows 8 and 9 stay -1.
    for (int out = 0; out < targetLength; ++out) {
        const std::int64_t end =
            std::min<std::int64_t>(std::int64_t{out} * sourceLength / targetLength, sourceLength - 1);
        for (std::int64_t s = lastEnd + 1; s <= end; ++s)
            owner[static_cast<std::size_t>(s)] = out;
        // lastEnd only grows, so when the target is longer than the source, an output whose end
        // does not pass it owns nothing.
        lastEnd = std::max(lastEnd, end);
    }
    return owner;
}

} // namespace

PixelSize boxedSize(PixelSize picture, int box)
{
    if (picture.width <= 0 || picture.height <= 0)
        return {};
    const std::int64_t b = box;
    // For example, 400 × 300 in a box of 100 gives 100 × 75, and 300 × 400 gives 75 × 100. A
    // square takes the width branch.
    if (picture.height > picture.width)
        return {static_cast<int>(b * picture.width / picture.height), box};
    return {box, static_cast<int>(b * picture.height / picture.width)};
}

PixelSize thumbnailSize(PixelSize picture, int box)
{
    if (picture.width < box && picture.height < box)
        return picture;
    return boxedSize(picture, box);
}

void reduceToSize(const Bitmap24& source, Bitmap24& target, PixelSize size)
{
    target.resize(size);
    if (size.width <= 0 || size.height <= 0 || source.width <= 0 || source.height <= 0)
        return;
    const std::vector<int> rowOwner = rangeOwners(source.height, size.height);
    const std::vector<int> columnOwner = rangeOwners(source.width, size.width);
    std::vector<std::uint32_t> columnCount(static_cast<std::size_t>(size.width), 0);
    for (int owner : columnOwner) {
        if (owner >= 0)
            ++columnCount[static_cast<std::size_t>(owner)];
    }

    // One output row at a time: sum its source rows per output column, then divide.
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(size.width) * 3);
    int y = 0;
    for (int out = 0; out < size.height; ++out) {
        std::fill(sums.begin(), sums.end(), 0);
        std::uint32_t rows = 0;
        // y carries over between output rows because owners never decrease. The loop stops at the
        // first row owned by a later output, and rows owned by -1 are skipped.
        for (; y < source.height && rowOwner[static_cast<std::size_t>(y)] <= out; ++y) {
            if (rowOwner[static_cast<std::size_t>(y)] != out)
                continue;
            ++rows;
            const std::uint8_t* pixel = source.row(y);
            for (int x = 0; x < source.width; ++x, pixel += 3) {
                const int column = columnOwner[static_cast<std::size_t>(x)];
                if (column < 0)
                    continue;
                std::uint64_t* sum = &sums[static_cast<std::size_t>(column) * 3];
                sum[0] += pixel[0];
                sum[1] += pixel[1];
                sum[2] += pixel[2];
            }
        }
        std::uint8_t* targetRow = target.row(out);
        for (int column = 0; column < size.width; ++column) {
            // The count is rows times source columns of this cell, kept at least 1. A cell with no
            // source pixels then comes out 0 instead of dividing by zero.
            const std::uint64_t count =
                std::max<std::uint64_t>(1, std::uint64_t{rows} * columnCount[static_cast<std::size_t>(column)]);
            for (int c = 0; c < 3; ++c)
                targetRow[column * 3 + c] =
                    static_cast<std::uint8_t>(sums[static_cast<std::size_t>(column) * 3 + c] / count);
        }
    }
}

void reduceBitmap(const Bitmap24& source, Bitmap24& target, int box)
{
    reduceToSize(source, target, boxedSize({source.width, source.height}, box));
}

} // namespace verolith::extract
