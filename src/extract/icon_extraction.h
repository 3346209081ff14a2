#pragma once
// Icons taken from a program (its PE icon resources) or an icon file, as the Windows
// shell's ExtractIconEx numbers them, each size stored as a one-image .ico file.

#include <string>

namespace verolith::extract {

class ByteSource;

struct IconPair {
    std::string small; // 16 × 16, a complete .ico file image; empty when none
    std::string large; // 32 × 32
    [[nodiscard]] bool empty() const { return small.empty() && large.empty(); }
};

// Icon `index`: from 0 the index-th group icon resource in directory order, below 0
// the group icon whose id is -index; an .ico file holds icon 0 only. Of the group's
// images the one of the size is taken, the deepest colour first; without one of that
// size, the nearest size (a larger one on a tie). The small icon is then scaled to
// 16 × 16 (a 32-bit image); the large one is kept as found, for the views to scale.
IconPair extractIcons(const ByteSource& source, int index);

} // namespace verolith::extract
