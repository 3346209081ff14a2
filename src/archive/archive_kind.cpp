#include "archive/archive_kind.h"

#include "text/numbers.h"

namespace verolith::archive {
namespace {

// The text after the first occurrence of the marker (the whole extension after its
// dot when the marker is absent) must read as a decimal integer accepted by the test.
template <typename Accept>
bool numberedExtension(std::string_view ext, std::string_view marker, Accept accept)
{
    size_t p = ext.find(marker);
    std::string_view number = p == std::string_view::npos ? ext.substr(ext.empty() ? 0 : 1) : ext.substr(p + 2);
    auto value = text::parseInt32(number);
    return value && accept(*value);
}

} // namespace

const std::array<std::string_view, kArchiveKindCount> kArchiveKindItems = {
    "SFX (*.exe)", "Rar  (*.rar)", "Zip  (*.zip)", "Cab (*.cab)", "Arj   (*.arj)",
};

bool matchesArchiveExtension(int kind, std::string_view ext)
{
    switch (kind) {
    case kSfxArchive: return ext == ".exe";
    case kRarArchive: return ext == ".rar" || numberedExtension(ext, ".r", [](std::int32_t n) { return n > 0; });
    case kZipArchive: return ext == ".zip";
    case kCabArchive: return ext == ".cab";
    case kArjArchive: return ext == ".arj" || numberedExtension(ext, ".a", [](std::int32_t n) { return n >= 0; });
    default: return false;
    }
}

int getArchiveKind(std::string_view lowerExtension, const store::Settings& settings)
{
    if (!settings.isOn(store::kScanArchive))
        return kNotArchive;
    for (int kind = 0; kind < kArchiveKindCount; ++kind)
        if (matchesArchiveExtension(kind, lowerExtension)
            && store::archiveKindListed(settings.archiveKinds, kArchiveKindItems[static_cast<size_t>(kind)]))
            return kind;
    return kNotArchive;
}

} // namespace verolith::archive
