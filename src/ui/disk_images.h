#pragma once
// Pictures that a scan stored for the entries of one disk in its "ico.fld": the own
// icons of executables (n.ico 16 x 16, n_b.ico 32 x 32) and JPEG thumbnails (n.jpg),
// n being the entry's file number. Read on demand through the disk's in-memory index.

#include "store/sort_array.h"

#include <QCache>
#include <QIcon>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace verolith::store {
struct TCDInfo;
}

namespace verolith::ui {

// The extensions (lower case, with the dot) of the pictures a scan stores thumbnails of.
bool isPictureExtension(std::string_view lowerExtension);
// The extensions of the programs whose own icons a scan stores (substring test, as above).
bool isExecutableExtension(std::string_view lowerExtension);

class DiskImages {
public:
    // The index must outlive its use here (it is the disk record's); none: no pictures.
    void reset(std::filesystem::path iconContainer = {}, const store::TSortArray* iconIndex = nullptr);

    // A null icon when the entry is missing or does not load.
    QIcon ownIcon(std::int32_t number, bool large) const;
    // A null image when the entry is missing or is not a JPEG.
    QImage thumbnail(std::int32_t number) const;

private:
    std::optional<std::string> entry(const std::string& name) const;

    std::filesystem::path container_;
    const store::TSortArray* index_ = nullptr;
    // Icons are small and asked for on every repaint; keep the recent ones.
    mutable QCache<std::int64_t, QIcon> icons_{512};
};

// The pictures of the disks of a list that shows entries of many disks, each disk's
// opened the first time it is asked for.
class DiskImagesShelf {
public:
    using DiskLookup = std::function<const store::TCDInfo*(const std::string&)>;
    DiskImagesShelf(std::filesystem::path dataFolder, DiskLookup disk)
        : dataFolder_(std::move(dataFolder)), disk_(std::move(disk))
    {}

    // Null when the disk is not catalogued.
    const DiskImages* of(const std::string& diskId);
    // The disk records may have changed: open each disk again when asked.
    void clear() { images_.clear(); }

private:
    std::filesystem::path dataFolder_;
    DiskLookup disk_;
    std::map<std::string, std::unique_ptr<DiskImages>> images_;
};

} // namespace verolith::ui
