#pragma once
// The file tree of a disc image as a file system format stores it (ISO 9660, UDF):
// folders read one at a time, files as ranges of the image's data. Image bytes are
// untrusted: a tree never reads outside the image and never holds more than one
// folder's entries, which the image's own size bounds.

#include "scan/walk_context.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace verolith::image {

// Bytes of the image's data space (2048 a sector, as a drive reads them).
struct ImageExtent {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    bool recorded = true; // an extent never written reads as zeros
};

struct ImageEntry {
    std::string name; // file-system bytes (UTF-8)
    bool isFolder = false;
    bool hidden = false; // the format's own hidden flag
    scan::EntryKind kind = scan::EntryKind::Regular;
    std::int64_t size = 0;
    std::time_t modified = 0;
    // A file's data, in order; for a folder, where its directory lies.
    std::vector<ImageExtent> extents;
    // What makes a folder the same folder wherever it is reached from, so that a
    // folder pointing back at its parent is not walked again.
    std::int64_t folderId = 0;
};

class ImageTree {
public:
    virtual ~ImageTree() = default;
    virtual const ImageEntry& root() const = 0;
    // The folder's entries in directory order, "." and ".." left out. 0, or an errno
    // when its directory cannot be read (`entries` then holds what was read). Safe to
    // call from several threads at once.
    virtual int readFolder(const ImageEntry& folder, std::vector<ImageEntry>& entries) const = 0;
};

} // namespace verolith::image
