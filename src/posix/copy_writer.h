#pragma once
// The writing half of a copy into the folder the user chose, whatever the files are
// read from (a medium's folders, a disc image): the question before a name is
// replaced, the progress by bytes, the failures that let the copy go on, and stopping.
// Every write goes through archive::OutputFolder, so nothing lands outside the folder.

#include "archive/output_folder.h"
#include "posix/full_io.h"
#include "posix/tree_copy.h"

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace verolith::posix {

// A file opened for its copy: its bytes in order, and what the copy keeps of it.
struct CopySourceFile {
    std::function<IoResult(void* buffer, std::size_t count)> read; // fewer bytes only at the end
    mode_t mode = 0644;
    timespec accessed{};
    timespec modified{};
};

class CopyWriter {
public:
    CopyWriter(const CopyHooks& hooks, CopyResult& result) : hooks_(hooks), result_(result) {}

    void setTotal(std::int64_t total) { progress_.totalBytes = total; }
    // True once the copy is to stop (cancelled from outside or by an answer).
    bool stopped();
    // Records the failure; true, as the copy goes on with the others.
    bool fail(const std::filesystem::path& file, int error);

    // The file `shown` of `size` bytes as `outName` in `out`; `open` is called only once
    // the name may be written, and gives 0 or an errno. False once the copy is to stop.
    bool copyFile(const archive::OutputFolder& out, const std::string& outName, const std::filesystem::path& shown,
                  std::int64_t size, const std::function<int(CopySourceFile& file)>& open);
    bool copyLink(const archive::OutputFolder& out, const std::string& outName, const std::filesystem::path& shown,
                  const std::string& target);
    // The folder below `root` that the item's copy goes into, made as needed; nothing,
    // with the failure noted, when it cannot be.
    std::optional<archive::OutputFolder> folderFor(const archive::OutputFolder& root, const CopyItem& item);

private:
    // True when the name may be written: free, or the user agreed to replace it;
    // nothing when the copy is to stop.
    std::optional<bool> mayWrite(const archive::OutputFolder& out, const std::string& outName);

    const CopyHooks& hooks_;
    CopyResult& result_;
    CopyProgress progress_;
    bool overwriteAll_ = false;
};

} // namespace verolith::posix
