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
    // An archive whose line the walk writes later: its entry number is not known yet,
    // so nothing may be stored under fileNumber for it that belongs to it alone. Its
    // content hash is taken when the line is written (saveArchiveHash).
    bool lineDeferred = false;
    // Files of the medium's folders (not archive members): the catalogue path of the
    // folder ("" for the root, "\docs" below it) and the listed date, by which a rescan
    // knows the file again.
    const std::string* folderPath = nullptr;
    double date = 0.0;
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
