/*
 * Makes a JPEG thumbnail of a PNG, BMP or JPEG file. The whole file is read, and a decoder chosen
 * by extension gives the header size. The size filters and thumbnailSize then decide the output
 * size. The pixels are decoded, box-averaged down when the decoder returns another size, and
 * encoded. Every failure leaves the stream empty.
 */
#include "extract/thumbnail.h"

#include "extract/jpeg_encoder.h"
#include "extract/raster_decoder.h"
#include "extract/reduce_bitmap.h"
#include "posix/read_only_file.h"
#include "text/codepage.h"

namespace verolith::extract {
namespace {

constexpr std::int32_t kHeightFilter = 1;
constexpr std::int32_t kWidthFilter = 2;
// No picture the decoders accept needs more (a BMP of the largest decodable size).
constexpr std::int64_t kMaxPictureFile = 512LL << 20;

std::unique_ptr<RasterDecoder> decoderFor(std::string_view bytes, std::string_view lowerExtension)
{
    if (lowerExtension == ".png")
        return openPngDecoder(bytes);
    if (lowerExtension == ".bmp")
        return openBmpDecoder(bytes);
    if (lowerExtension == ".jpg" || lowerExtension == ".jpeg")
        return openJpegDecoder(bytes);
    return nullptr;
}

bool passesFilters(PixelSize picture, const store::ThumbnailParams& params)
{
    // The minimums apply only when their bit is set: flags 2 with minWidth 200 rejects a
    // 150-pixel-wide picture whatever its height.
    if ((params.filterFlags & kWidthFilter) && picture.width < params.minWidth)
        return false;
    if ((params.filterFlags & kHeightFilter) && picture.height < params.minHeight)
        return false;
    return true;
}

} // namespace

bool makeThumbnailFromBytes(std::string_view bytes, std::string_view lowerExtension,
                            const store::ThumbnailParams& params, std::string& stream)
{
    stream.clear();
    auto decoder = decoderFor(bytes, lowerExtension);
    if (!decoder)
        return false;
    const PixelSize picture = decoder->size();
    if (picture.width <= 0 || picture.height <= 0 || !passesFilters(picture, params))
        return false;
    // The size comes from the picture's own size, so a JPEG decoded at a reduced scale
    // gets exactly the thumbnail a full decode would.
    const PixelSize thumbnail = thumbnailSize(picture, params.size);
    // A very thin picture can truncate to zero: 1000 × 1 in a box of 100 gives 100 × 0.
    if (thumbnail.width <= 0 || thumbnail.height <= 0)
        return false;
    auto decoded = decoder->decode(thumbnail);
    if (!decoded)
        return false;
    std::optional<std::string> jpeg;
    // A decode that already has the thumbnail's size is encoded as it is. This happens, for
    // example, when a picture smaller than the box keeps its own size.
    if (PixelSize{decoded->width, decoded->height} == thumbnail) {
        jpeg = encodeJpeg(*decoded, params.quality);
    } else {
        Bitmap24 reduced;
        reduceToSize(*decoded, reduced, thumbnail);
        jpeg = encodeJpeg(reduced, params.quality);
    }
    if (!jpeg)
        return false;
    stream = std::move(*jpeg);
    return true;
}

bool makeThumbnail(const std::filesystem::path& file, const store::ThumbnailParams& params, std::string& stream,
                   const posix::FileOpener& open)
{
    stream.clear();
    const std::string name = file.filename().string();
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = text::toLowerCp1251(std::string_view(name).substr(dot));
    posix::ReadOnlyFile opened = posix::openReadOnly(file, open);
    std::string bytes;
    // The size limit is checked before reading. readExactly makes a file that shrank since opening
    // fail rather than give a short buffer.
    if (!opened.isOpen() || opened.size() > kMaxPictureFile
        || !opened.readExactly(0, static_cast<std::size_t>(opened.size()), bytes))
        return false;
    return makeThumbnailFromBytes(bytes, extension, params, stream);
}

} // namespace verolith::extract
