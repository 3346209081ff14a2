#pragma once
// What the walk hands to the file readers and the archive readers for one file.

#include "scan/archive_listing.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace verolith::scan {

enum class EntryKind {
    Regular,
    Other, // links, FIFOs, sockets, devices: listed, never opened by a reader
};

struct WalkContext {
    std::int64_t fileNumber = 0;   // the number of the line the file is written on
    std::int64_t folderNumber = 0; // the number of the folder line that holds it
    std::string lowerExtension;    // from the last "." of the stored name, lower-cased
    std::int64_t size = 0;         // from the directory
    EntryKind kind = EntryKind::Regular;
    int folderLevel = 0;           // level of the folder line that holds the file
    double folderDate = 0.0;       // date-time of that folder line
    std::string storedName;        // stored catalogue text; lower-cased for archives
    ArchiveListing* archiveListing = nullptr;
    std::atomic<std::int64_t>* memberCount = nullptr; // "В архивах: "
};

// From the last "." to the end, lower-cased through Windows-1251; empty without a ".".
std::string lowerExtensionOf(const std::string& storedName);

} // namespace verolith::scan
