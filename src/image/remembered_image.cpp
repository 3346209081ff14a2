/*
 * Finds the image a disk was scanned from by the path stored in the disk folder, and accepts it
 * only when the disk id derived from its volume serial matches. RememberedImages caches each
 * lookup, hit or miss, by disk id together with the file's stat, so an image is opened again only
 * when its path or file status changes.
 */
#include "image/remembered_image.h"

#include "scan/scan_session.h"
#include "store/disk_id.h"
#include "store/file_io.h"

namespace verolith::image {

namespace {

std::optional<std::filesystem::path> rememberedPath(const std::filesystem::path& diskFolder)
{
    const std::optional<std::string> text = store::readWholeFile(diskFolder / scan::kImageFileName);
    // A missing or empty stored path means the disk was not scanned from an image.
    if (!text || text->empty())
        return std::nullopt;
    return std::filesystem::path(*text);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    // Device, inode, size and both times must all match to the nanosecond; a file rewritten in
    // place changes its ctime even when its size and mtime are kept.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
           && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
           && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

} // namespace

std::optional<RememberedImage> openImageOfDisk(const std::filesystem::path& path, std::string_view diskId)
{
    DiscImageResult opened = openDiscImage(path);
    if (!opened.image || store::diskIdFromSerial(opened.image->volume().serial) != diskId)
        return std::nullopt;
    return RememberedImage{std::move(opened.image), path};
}

std::optional<RememberedImage> openRememberedImage(const std::filesystem::path& diskFolder, std::string_view diskId)
{
    const auto path = rememberedPath(diskFolder);
    return path ? openImageOfDisk(*path, diskId) : std::nullopt;
}

std::optional<RememberedImage> RememberedImages::find(const std::filesystem::path& diskFolder,
                                                      const std::string& diskId)
{
    const auto path = rememberedPath(diskFolder);
    struct stat status {};
    if (!path || ::stat(path->c_str(), &status) != 0) {
        kept_.erase(diskId);
        return std::nullopt;
    }
    // An image that holds another disc is remembered as such too, until its file changes.
    auto kept = kept_.find(diskId);
    if (kept == kept_.end() || kept->second.image.path != *path || !sameFile(kept->second.status, status)) {
        auto opened = openImageOfDisk(*path, diskId);
        kept = kept_.insert_or_assign(diskId, Kept{opened ? *opened : RememberedImage{nullptr, *path}, status}).first;
    }
    if (!kept->second.image.image)
        return std::nullopt;
    return kept->second.image;
}

} // namespace verolith::image
