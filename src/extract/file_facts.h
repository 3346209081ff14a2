#pragma once
// What the file readers are told about one file besides its path: where it stands in
// the listing, its stored name and extension, its size, and whether it may be opened.

#include <cstdint>
#include <string>
#include <string_view>

namespace verolith::extract {

enum class EntryKind {
    Regular,
    Other, // links, FIFOs, sockets, devices: listed, never opened by a reader
};

struct FileFacts {
    std::int64_t fileNumber = 0;   // the number of the line the file is written on
    std::int64_t folderNumber = 0; // the number of the folder line that holds it
    std::string lowerExtension;    // from the last "." of the stored name, lower-cased
    std::int64_t size = 0;         // from the directory
    EntryKind kind = EntryKind::Regular;
    std::string storedName; // stored catalogue text; lower-cased for archives
};

// Where a file lies, as file-system bytes: the walk has the folder and the name apart
// and joins them only for a file that something reads.
struct FileLocation {
    std::string_view folder;
    std::string_view name;
    // folder + "/" + name ("/" not doubled)
    std::string path() const;
};

// From the last "." to the end, lower-cased through Windows-1251; empty without a ".".
std::string lowerExtensionOf(const std::string& storedName);

} // namespace verolith::extract
