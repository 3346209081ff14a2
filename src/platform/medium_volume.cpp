#include "platform/medium_volume.h"

#include "platform/volume_formats.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace verolith::platform {
namespace {

bool isMissingMedium(int error) { return error == ENOMEDIUM || error == ENXIO; }

MediumError errorOf(MediumErrorCode code, int systemError, const std::filesystem::path& path)
{
    if (isMissingMedium(systemError))
        code = MediumErrorCode::NoMedium;
    return {code, systemError, path};
}

struct MediumSize {
    std::int64_t bytes = 0;
    bool device = false;
};

std::optional<MediumSize> mediumSize(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    if (S_ISREG(st.st_mode))
        return MediumSize{st.st_size, false};
    std::uint64_t bytes = 0;
    if (S_ISBLK(st.st_mode) && ::ioctl(fd, BLKGETSIZE64, &bytes) == 0)
        return MediumSize{static_cast<std::int64_t>(bytes), true};
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENOTBLK;
    return std::nullopt;
}

} // namespace

MediumVolumeResult readMediumVolume(const std::filesystem::path& deviceOrImage)
{
    MediumVolumeResult result;
    // O_NONBLOCK: an optical drive without a disc answers at once instead of waiting.
    const int fd = ::open(deviceOrImage.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = errorOf(MediumErrorCode::Unreadable, errno, deviceOrImage);
        return result;
    }
    auto size = mediumSize(fd);
    if (!size) {
        result.error = errorOf(MediumErrorCode::Unreadable, errno, deviceOrImage);
        ::close(fd);
        return result;
    }
    if (size->device && size->bytes == 0) {
        // A drive without a disc reports no sectors.
        result.error = {MediumErrorCode::NoMedium, 0, deviceOrImage};
        ::close(fd);
        return result;
    }
    MediumBlocks medium(fd, size->bytes);
    // Sectors from 16 on are read once for both disc formats.
    const VolumeArea area = readVolumeArea(medium);
    int readError = area.readError;
    // A drive that fails its reads is not a medium of an unknown format: a failed read
    // ends the search.
    if (auto sequence = readUdfSequence(medium, area, readError))
        result.volume = udfVolume(medium, *sequence, readError);
    if (!result.volume && readError == 0)
        result.volume = isoVolume(isoDescriptors(area));
    if (!result.volume && readError == 0)
        result.volume = readFatVolume(medium, readError);
    ::close(fd);
    if (result.volume)
        return result;
    result.error = readError != 0 ? errorOf(MediumErrorCode::Unreadable, readError, deviceOrImage)
                                  : MediumError{MediumErrorCode::UnknownFileSystem, 0, deviceOrImage};
    return result;
}

} // namespace verolith::platform
