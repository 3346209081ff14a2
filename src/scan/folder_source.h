#pragma once
// How the walk reads the file system: folders opened relative to their parent, one
// read per folder returning every entry with its status taken without following links.
// Tests put a source in front of the real one to make reads fail.

#include "scan/walk_context.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace verolith::scan {

struct FolderEntry {
    std::string name;      // file-system bytes
    bool isFolder = false; // a real folder; a link to one is not
    EntryKind kind = EntryKind::Regular;
    std::int64_t size = 0;
    std::time_t modified = 0;
};

// Errors of a removable medium, which ask the user; anything else (a permission, a
// folder gone) only makes that folder unreadable.
[[nodiscard]] bool isMediumError(int error);
bool isMissingMedium(int error);

class FolderSource {
public:
    virtual ~FolderSource() = default;
    // True when two threads may open, read and close folders at the same time (each
    // call on its own descriptors); the walk then reads ahead on a second core.
    [[nodiscard]] virtual bool readsFromTwoThreads() const { return false; }
    // A descriptor of the folder `name` inside `parentFd` (AT_FDCWD with a path for the
    // root), never through a link below the root; -errno on failure.
    virtual int openFolder(int parentFd, const std::string& name, bool isRoot) = 0;
    // Every entry of the open folder from its start, in directory order, "." and ".."
    // left out. Entries gone before their status could be taken are left out and
    // counted in `vanished`. 0, or errno when the read failed (`entries` then holds what
    // was read before the failure).
    virtual int readFolder(int fd, std::vector<FolderEntry>& entries, std::int64_t& vanished) = 0;
    virtual void closeFolder(int fd) = 0;
};

class PosixFolderSource : public FolderSource {
public:
    [[nodiscard]] bool readsFromTwoThreads() const override { return true; }
    int openFolder(int parentFd, const std::string& name, bool isRoot) override;
    int readFolder(int fd, std::vector<FolderEntry>& entries, std::int64_t& vanished) override;
    void closeFolder(int fd) override;
};

} // namespace verolith::scan
