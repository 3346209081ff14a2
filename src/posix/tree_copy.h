#pragma once
// Copying files and whole folders into a folder the user chose, the program's own
// way: links are copied as links and never followed, so nothing outside a copied
// folder is ever read through one; FIFOs, sockets and devices are passed over; every
// write goes through descriptors below the chosen folder (archive::OutputFolder), so
// no name, however long or strange, lands anywhere else. A file that cannot be read
// or written is reported and the copy goes on with the others.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace verolith::posix {

enum class OverwriteAnswer { Yes, No, YesToAll, Cancel };

struct CopyItem {
    std::filesystem::path source;
    // Names below the chosen folder, the last one naming the copy; folders on the way
    // are created.
    std::vector<std::string> target;
};

struct CopyProgress {
    std::filesystem::path file; // being copied now
    std::int64_t doneBytes = 0;
    std::int64_t totalBytes = 0;
};

struct CopyFailure {
    std::filesystem::path file; // the source that could not be copied
    int error = 0;              // errno
};

struct CopyHooks {
    // Asked when the target name is taken; without it nothing is overwritten.
    std::function<OverwriteAnswer(const std::filesystem::path& target)> overwrite;
    std::function<void(const CopyProgress&)> progress;
    std::function<bool()> cancelled;
};

struct CopyResult {
    std::vector<CopyFailure> failures;
    bool cancelled = false;
    int files = 0; // files and links written
    [[nodiscard]] bool ok() const { return failures.empty() && !cancelled; }
};

CopyResult copyItems(const std::vector<CopyItem>& items, const std::filesystem::path& destination,
                     const CopyHooks& hooks);

} // namespace verolith::posix
