#pragma once
// The AVI description: frame size and playing time from the main AVI header, which
// must follow the RIFF file header and the header list at fixed places.

#include "posix/read_only_file.h"
#include <filesystem>
#include <string>

namespace verolith::extract {

// Replaces `stream` with the two lines "Разрешение: W x H" and "Длительность: hh:mm:ss"
// (Windows-1251, each ended by CR LF) and returns true when the file begins with the
// RIFF AVI header list; false (stream untouched) otherwise.
[[nodiscard]] bool readAVIInfo(const std::filesystem::path& file, std::string& stream,
                               const posix::FileOpener& open = {});

} // namespace verolith::extract
