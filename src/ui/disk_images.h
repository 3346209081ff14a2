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
#include <optional>
#include <string>

namespace verolith::ui {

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

} // namespace verolith::ui
