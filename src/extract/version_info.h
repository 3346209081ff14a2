#pragma once
// The version data of Windows programs and libraries ("_EXEInfo"): six strings of the
// version resource as captioned lines, as the Windows version functions give them.

#include "posix/read_only_file.h"
#include <filesystem>
#include <string>
#include <string_view>

namespace verolith::extract {

class ByteSource;

// Empties the stream and writes "caption: value" lines (Windows-1251, CR LF) for the
// strings found under the file's first translation. False when the file is no PE
// image, has no version resource, or none of the six strings is there.
[[nodiscard]] bool readVersionInfo(const std::filesystem::path& file, std::string& stream,
                                   const posix::FileOpener& open = {});
bool readImageVersionInfo(const ByteSource& image, std::string& stream);

// The same lines from a raw version block (the RT_VERSION resource).
[[nodiscard]] bool versionLinesFromBlock(std::string_view block, std::string& stream);

} // namespace verolith::extract
