#pragma once
// The icons a scan keeps because the medium will be gone when they are shown: those of
// ".exe" files (stored as "<number>.ico" and "<number>_b.ico" in "ico.fld") and the
// disc icon its "autorun.inf" names (stored in "disks.fld").

#include "extract/icon_extraction.h"
#include "posix/read_only_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::extract {

// Icon 0 of a program: the 16 × 16 and the 32 × 32 image, each a one-image .ico file.
// False when neither exists (no PE image, no icon resources).
[[nodiscard]] bool readExeIcons(const std::filesystem::path& file, std::string& smallIcon, std::string& largeIcon,
                                const posix::FileOpener& open = {});

// The icon line of an "autorun.inf": the first line that, trimmed and lower-cased,
// contains "icon" anywhere; its value after the first "=" split at the first ",".
struct AutorunIcon {
    std::string file; // lower-cased, Windows-1251, as written on the line
    int index = 0;    // 0 when absent or not a number
};
[[nodiscard]] std::optional<AutorunIcon> parseAutorunIcon(std::string_view autorunText);

// The components of a path written on the medium (Windows-1251, "\\" or "/" between
// them) as file-system names, "." and ".." followed as Windows does, never above the root.
[[nodiscard]] std::vector<std::string> mediumPathComponents(std::string_view mediumPath);

// The most an "autorun.inf" is read of.
inline constexpr std::size_t kMaxAutorunSize = 1 << 20;

// A path written on the medium (backslashes, any letter case) as the existing file
// under the medium's root. "." and ".." are followed as Windows does, never above the
// root; a name that leads out of the medium through a link is refused.
[[nodiscard]] std::optional<std::filesystem::path> findOnMedium(const std::filesystem::path& root,
                                                                std::string_view mediumPath);

// The disc icon of the medium mounted at `root`: large and small, or an empty pair
// when "autorun.inf" is missing, names no icon, or the icon cannot be read.
IconPair getAutorunIcons(const std::filesystem::path& root);

} // namespace verolith::extract
