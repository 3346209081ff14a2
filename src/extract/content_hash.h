#pragma once
// The 64-bit XXH3 hash of a whole file, read once in large pieces. Used by the scan
// (stored per file when the setting asks for it) and by the check of a medium against
// its catalogue.

#include "posix/read_only_file.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace verolith::extract {

struct ContentHash {
    std::optional<std::uint64_t> hash; // nothing when the file could not be read whole
    int error = 0;                     // errno of the failed open or read
    std::int64_t bytes = 0;            // read
};

// Regular files only (a FIFO or device would block or never end). With an opener the
// file is opened through it (a file inside a disc image).
ContentHash hashFileContents(const std::filesystem::path& file, const posix::FileOpener& open = {});

} // namespace verolith::extract
