#pragma once
// Archive kinds read through libarchive beyond the five of the archive kinds list:
// 7-Zip, tar (plain or compressed) and ISO images lying among a folder's files. They
// are numbered after the five and marked in a list of their own (a settings key of
// their own), so that the five-item list older copies of the program read stays as
// it was.

#include "archive/archive_kind.h"
#include "store/settings.h"

#include <array>
#include <string_view>

namespace verolith::archive {

enum ExtraArchiveKind : int {
    kSevenZipArchive = 5,
    kTarArchive = 6,
    kIsoArchive = 7,
};

constexpr int kFirstExtraArchiveKind = kSevenZipArchive;
constexpr int kExtraArchiveKindCount = 3;

// The list item texts, indexed by kind - kFirstExtraArchiveKind.
extern const std::array<std::string_view, kExtraArchiveKindCount> kExtraArchiveKindItems;

[[nodiscard]] inline bool isExtraArchiveKind(int kind)
{
    return kind >= kFirstExtraArchiveKind && kind < kFirstExtraArchiveKind + kExtraArchiveKindCount;
}

// The kind a file of this lower-cased name is, by its name alone: a compressed tar
// needs more than the last extension (".tar.gz"). kNotArchive when none.
int extraArchiveKindOfName(std::string_view lowerName);

// The same, when archive scanning is on and the kind is marked in the settings' list
// of extra kinds; kNotArchive otherwise.
int getExtraArchiveKind(std::string_view lowerName, const store::Settings& settings);

} // namespace verolith::archive
