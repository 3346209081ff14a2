#pragma once
// What the walk hands to the file readers and the archive readers for one file.

#include "extract/file_facts.h"
#include "scan/archive_listing.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace verolith::scan {

using EntryKind = extract::EntryKind;

// The readers see the file's facts; the walk adds where archive lines go.
struct WalkContext : extract::FileFacts {
    int folderLevel = 0;     // level of the folder line that holds the file
    double folderDate = 0.0; // date-time of that folder line
    ArchiveListing* archiveListing = nullptr;
    std::atomic<std::int64_t>* memberCount = nullptr; // "В архивах: "
};

using extract::lowerExtensionOf;

} // namespace verolith::scan
