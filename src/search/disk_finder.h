#pragma once
// Finding a disk of the shown disk list by a piece of its name or its description.
// Disks are tried from the one after the selected disk to the end, then from the
// first up to the one before it; the selected disk itself is not tried. With no
// selection every disk is tried from the first.

#include "store/disk_list.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::search {

// The positions in the order they are tried.
std::vector<std::size_t> diskTrialOrder(std::size_t count, std::optional<std::size_t> selected);

// findInName: the first disk whose name holds the text, letters folded (Windows-1251).
[[nodiscard]] std::optional<std::size_t> findInName(const std::vector<const store::TCDInfo*>& rows,
                                                    std::optional<std::size_t> selected, std::string_view text);

// The stored description of a disk ("disks.fld" entry).
using DescriptionReader = std::function<std::string(const store::TCDInfo&)>;

struct TextSelection {
    std::size_t start = 0;
    std::size_t length = 0;
};

// What findInCDDescription found: a place in the shown description, another disk, or
// nothing.
struct DescriptionFind {
    std::optional<TextSelection> inMemo;
    std::optional<std::size_t> disk;
};

// findInCDDescription, a find-next: first in the shown description from the character
// after the caret on, then in the other disks' descriptions (streamHasText), then in
// the shown description before the caret (the character just before it left out),
// where the first occurrence of the whole description is selected.
DescriptionFind findInCDDescription(const std::vector<const store::TCDInfo*>& rows, std::optional<std::size_t> selected,
                                    std::string_view memo, std::size_t caret, std::string_view text,
                                    const DescriptionReader& readDescription);

} // namespace verolith::search
