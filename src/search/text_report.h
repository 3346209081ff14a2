#pragma once
// The text report: fixed-width lines, disks and folders set off by rule lines of one
// separator character, sizes right-aligned, a count line under each folder's files.
// Names are written as stored (Windows-1251, the catalogue's escapes kept).

#include "store/catalogue_records.h"
#include "store/disk_list.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace verolith::search {

struct TextReportLayout {
    char separator = '~';      // 0 means "~"
    std::string dateFormat;    // empty: no date column
    std::int32_t sizeUnit = 1; // negative: no size column
    int width = 80;
};

// The first "|" of every record's Path is taken out in the list itself.
std::string buildTextReport(std::vector<store::TFileInfo>& list, const TextReportLayout& layout,
                            const store::DiskList& disks);

// False when the file could not be written.
[[nodiscard]] bool writeTextReport(const std::filesystem::path& file, std::vector<store::TFileInfo>& list,
                                   const TextReportLayout& layout, const store::DiskList& disks);

} // namespace verolith::search
