#pragma once
// Rows of the loaded disk carried by a drag from the disk page's folder tree or file
// list to the user's catalogue: the disk and the file numbers of the rows.

#include "catalogue/user_catalogue.h"

#include <QMimeData>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace verolith::ui {

inline constexpr char kDiskRowsMimeType[] = "application/x-verolith-disk-rows";

struct DiskRows {
    std::string diskId;
    std::vector<std::int32_t> fileNumbers;   // file rows
    std::vector<std::int32_t> folderNumbers; // folder and archive rows, or the tree's node
};

QMimeData* encodeDiskRows(const DiskRows& rows);
// Nothing when the data carries no disk rows.
std::optional<DiskRows> decodeDiskRows(const QMimeData* data);

// The rows found in the loaded disk's tree; rows it does not hold are left out.
catalogue::DiskSelection resolveDiskRows(const DiskRows& rows, const store::TDiskTree& tree, std::string diskName);

} // namespace verolith::ui
