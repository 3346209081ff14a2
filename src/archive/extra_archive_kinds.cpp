/*
 * Recognises 7-Zip, tar and ISO files by how their lower-cased names end. Each kind is allowed
 * only while archive scanning is on and its item is marked in a settings list of its own.
 */
#include "archive/extra_archive_kinds.h"

#include "archive/archive_kind.h"

namespace verolith::archive {

const std::array<std::string_view, kExtraArchiveKindCount> kExtraArchiveKindItems = {
    "7-Zip (*.7z)",
    "Tar (*.tar)", // no comma: the list is split at commas
    "ISO (*.iso)",
};

int extraArchiveKindOfName(std::string_view name)
{
    constexpr std::string_view kTarEndings[] = {".tar", ".tar.gz", ".tgz", ".tar.bz2", ".tbz2",
                                                ".tbz", ".tar.xz", ".txz", ".tar.zst", ".tzst"};
    if (name.ends_with(".7z"))
        return kSevenZipArchive;
    if (name.ends_with(".iso"))
        return kIsoArchive;
    // A plain ".tar" and every compressed form are tried in turn. For example, "a.tar.gz" matches
    // ".tar.gz".
    for (std::string_view ending : kTarEndings)
        if (name.ends_with(ending))
            return kTarArchive;
    return kNotArchive;
}

int getExtraArchiveKind(std::string_view lowerName, const store::Settings& settings)
{
    if (!settings.isOn(store::kScanArchive))
        return kNotArchive;
    const int kind = extraArchiveKindOfName(lowerName);
    // The kind minus 5 indexes the item list: tar (6) takes item 1, "Tar (*.tar)".
    if (kind == kNotArchive
        || !store::archiveKindListed(settings.extraArchiveKinds,
                                     kExtraArchiveKindItems[static_cast<size_t>(kind - kFirstExtraArchiveKind)]))
        return kNotArchive;
    return kind;
}

} // namespace verolith::archive
