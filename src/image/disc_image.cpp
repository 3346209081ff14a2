#include "image/disc_image.h"

#include "image/iso_tree.h"
#include "image/udf_tree.h"
#include "platform/volume_formats.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace verolith::image {
namespace {

constexpr std::int64_t kRawSectorSize = 2352;
constexpr std::int64_t kFirstDescriptor = 16;
constexpr std::uint8_t kSync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};

} // namespace

DiscImage::DiscImage(posix::UniqueFd fd, platform::MediumBlocks blocks, platform::MediumVolume volume,
                     std::int64_t volumeSize, std::unique_ptr<ImageTree> tree)
    : fd_(std::move(fd)), blocks_(blocks), volume_(std::move(volume)), volumeSize_(volumeSize), tree_(std::move(tree))
{}

platform::SectorLayout detectSectorLayout(std::int64_t size, const std::uint8_t* raw, std::size_t length)
{
    // The sync pattern, then the mode byte after the three address bytes.
    if (size % kRawSectorSize == 0 && length >= 16 && std::memcmp(raw, kSync, sizeof kSync) == 0) {
        if (raw[15] == 1)
            return {kRawSectorSize, 16};
        if (raw[15] == 2)
            return {kRawSectorSize, 24}; // mode 2 form 1: a subheader of 8 bytes first
    }
    return {};
}

DiscImageResult openDiscImage(const std::filesystem::path& path)
{
    DiscImageResult result;
    posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0) {
        result.error = {ImageErrorCode::Unreadable, errno};
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = {ImageErrorCode::Unreadable, S_ISDIR(st.st_mode) ? EISDIR : EINVAL};
        return result;
    }
    std::uint8_t raw[16] = {};
    const bool sampled = ::pread(fd.get(), raw, sizeof raw, kFirstDescriptor * kRawSectorSize) == sizeof raw;
    platform::MediumBlocks blocks(fd.get(), st.st_size,
                                  detectSectorLayout(st.st_size, raw, sampled ? sizeof raw : std::size_t{0}));
    // As a drive would mount it: UDF first (bridge discs carry both), then ISO 9660.
    // Each set of descriptors is read once, for the volume and the tree alike: a UDF
    // tree has found the File Set Descriptor the serial comes from (in a metadata
    // partition too, 2.50 and later), so only a volume without one looks for it.
    const platform::VolumeArea area = platform::readVolumeArea(blocks);
    int readError = area.readError;
    const std::optional<platform::UdfSequence> sequence = platform::readUdfSequence(blocks, area, readError);
    std::unique_ptr<UdfTree> udf = sequence ? UdfTree::open(blocks, *sequence) : nullptr;
    std::optional<platform::MediumVolume> volume;
    if (udf)
        volume = platform::MediumVolume{udf->label(), udf->serial(), platform::FileSystemKind::Udf};
    else if (sequence)
        volume = platform::udfVolume(blocks, *sequence, readError);
    const platform::IsoDescriptors descriptors = platform::isoDescriptors(area);
    if (!volume)
        volume = platform::isoVolume(descriptors);
    // The tree of the file system the volume was read from; a bridge disc whose UDF
    // side cannot be followed still has its ISO 9660 side.
    std::unique_ptr<IsoTree> iso = volume ? IsoTree::open(blocks, descriptors) : nullptr;
    const std::int64_t volumeSize = iso ? std::min(iso->volumeSize(), blocks.dataSize()) : blocks.dataSize();
    std::unique_ptr<ImageTree> tree;
    if (volume && volume->kind == platform::FileSystemKind::Udf && udf)
        tree = std::move(udf);
    else
        tree = std::move(iso);
    if (!volume || !tree) {
        result.error = readError != 0 ? ImageError{ImageErrorCode::Unreadable, readError}
                                      : ImageError{ImageErrorCode::UnknownFormat, 0};
        return result;
    }
    result.image = std::make_shared<const DiscImage>(std::move(fd), blocks, std::move(*volume),
                                                     volumeSize > 0 ? volumeSize : blocks.dataSize(), std::move(tree));
    return result;
}

std::string describeImageError(const ImageError& error, const std::string& printablePath)
{
    if (error.code == ImageErrorCode::UnknownFormat)
        return "Не удалось распознать образ диска " + printablePath + ": нет файловой системы ISO 9660 или UDF";
    return "Не удалось прочитать образ диска " + printablePath + ": " + std::strerror(error.systemError);
}

} // namespace verolith::image
