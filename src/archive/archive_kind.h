#pragma once
// Archive kinds, numbered as the items of the options' archive kinds list.

#include "store/settings.h"

#include <array>
#include <string_view>

namespace verolith::archive {

enum ArchiveKind : int {
    kNotArchive = -1,
    kSfxArchive = 0, // ".exe": tries RAR, ZIP, CAB, ARJ in this order
    kRarArchive = 1,
    kZipArchive = 2,
    kCabArchive = 3,
    kArjArchive = 4,
};

constexpr int kArchiveKindCount = 5;

// The list item texts, blanks included, indexed by kind.
extern const std::array<std::string_view, kArchiveKindCount> kArchiveKindItems;

// The extension test of one kind; the extension is lower-cased, with its dot.
[[nodiscard]] bool matchesArchiveExtension(int kind, std::string_view lowerExtension);

// The first kind, in order 0 to 4, whose extension test holds and whose item is
// marked in the settings' archive kinds list; kNotArchive when none or when archive
// scanning is off.
int getArchiveKind(std::string_view lowerExtension, const store::Settings& settings);

} // namespace verolith::archive
