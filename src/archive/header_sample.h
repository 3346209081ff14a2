#pragma once
// The header sample: the first bytes of a file, on which every archive detection
// looks. The std::string's own terminating zero is the sample's trailing 0 byte.

#include "posix/read_only_file.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace verolith::archive {

using THeaderData = std::string;

constexpr std::int64_t kHeaderSampleSize = 96000;

// The first min(file size, 96 000) bytes; nothing when the file cannot be opened.
[[nodiscard]] std::optional<THeaderData> readArchiveHeader(const std::filesystem::path& path,
                                                           const posix::FileOpener& opener = {});

} // namespace verolith::archive
