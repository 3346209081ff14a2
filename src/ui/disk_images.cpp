/*
 * Reads the pictures stored for a disk and caches what is decoded. DiskImagesShelf::of opens a
 * disk's DiskImages the first time its id is asked for and keeps it, a null result for a disk with
 * no record included. DiskImages::reset points it at the disk's "ico.fld" container and index and
 * drops the cached icons. ownIcon and thumbnail both read through entry, which gives nothing
 * without an index or when the stream is empty or does not read.
 */
#include "ui/disk_images.h"

#include "store/disk_id.h"
#include "store/disk_list.h"
#include "store/indexed_container.h"

#include <QPixmap>

namespace verolith::ui {

bool isPictureExtension(std::string_view lowerExtension)
{
    // A substring test: ".jpg" matches, and so does a piece such as ".jp"; a single "." is refused
    // by the size check.
    constexpr std::string_view kPictures = ".jpg.bmp.jpeg.png.gif";
    return lowerExtension.size() > 1 && kPictures.find(lowerExtension) != std::string_view::npos;
}

bool isExecutableExtension(std::string_view lowerExtension)
{
    constexpr std::string_view kExecutables = ".exe.com.bat";
    return lowerExtension.size() > 1 && kExecutables.find(lowerExtension) != std::string_view::npos;
}

const DiskImages* DiskImagesShelf::of(const std::string& diskId)
{
    auto it = images_.find(diskId);
    if (it != images_.end())
        return it->second.get();
    const store::TCDInfo* disk = disk_ ? disk_(diskId) : nullptr;
    std::unique_ptr<DiskImages> images;
    if (disk) {
        if (auto folder = store::diskFolderPath(dataFolder_, diskId)) {
            images = std::make_unique<DiskImages>();
            images->reset(*folder / "ico.fld", &disk->IcoIndex);
        }
    }
    // A disk with no record is stored as null too, so later calls return null without a new lookup
    // until clear().
    return images_.emplace(diskId, std::move(images)).first->second.get();
}

void DiskImages::reset(std::filesystem::path iconContainer, const store::TSortArray* iconIndex)
{
    container_ = std::move(iconContainer);
    index_ = iconIndex;
    icons_.clear();
}

std::optional<std::string> DiskImages::entry(const std::string& name) const
{
    if (!index_)
        return std::nullopt;
    std::string stream;
    if (!store::readEntry(*index_, container_, name, stream) || stream.empty())
        return std::nullopt;
    return stream;
}

QIcon DiskImages::ownIcon(std::int32_t number, bool large) const
{
    // The number and the size share one key: file 7 small is 14, file 7 large is 15.
    const std::int64_t key = (static_cast<std::int64_t>(number) << 1) | (large ? 1 : 0);
    if (const QIcon* cached = icons_.object(key))
        return *cached;
    QIcon icon;
    if (auto bytes = entry(std::to_string(number) + (large ? "_b.ico" : ".ico"))) {
        QPixmap pixmap;
        if (pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<uint>(bytes->size()), "ICO"))
            icon = QIcon(pixmap);
    }
    // A failed load is cached as a null icon, so while it stays in the cache a missing entry is
    // not read again on each repaint.
    icons_.insert(key, new QIcon(icon));
    return icon;
}

QImage DiskImages::thumbnail(std::int32_t number) const
{
    auto bytes = entry(std::to_string(number) + ".jpg");
    if (!bytes)
        return {};
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()), "JPEG");
}

} // namespace verolith::ui
