/*
 * Detects an archive's format from a header sample and, when it is recognised, opens the file and
 * lists its members with the matching reader. detected binds the start that a reader's detection
 * found into a callable, so listing needs only the file and the member list. Self-extracting files
 * try the four readers in a fixed order.
 */
#include "archive/read_archive_items.h"

#include "archive/archive_file.h"
#include "archive/archive_kind.h"
#include "archive/arj_reader.h"
#include "archive/cab_reader.h"
#include "archive/rar_reader.h"
#include "archive/zip_reader.h"

#include <functional>
#include <optional>

namespace verolith::archive {
namespace {

// A reader whose detection succeeded, with the start it found bound to its listing.
struct DetectedArchive {
    int kind = kNotArchive;
    std::function<void(ArchiveFile&, ArchiveMembers&)> list;
};

template <typename Start, typename Read>
std::optional<DetectedArchive> detected(int kind, const std::optional<Start>& start, Read read)
{
    if (!start)
        return std::nullopt;
    // The reader's bool result is not passed on; only the members it appended are kept.
    return DetectedArchive{kind, [s = *start, read](ArchiveFile& f, ArchiveMembers& m) { read(f, s, m); }};
}

std::optional<DetectedArchive> detectOne(int kind, const THeaderData& sample)
{
    switch (kind) {
    case kRarArchive: return detected(kind, isRarArchive(sample), readRarItems);
    case kZipArchive: return detected(kind, isZipArchive(sample), readZipItems);
    case kCabArchive: return detected(kind, isCabArchive(sample), readCabItems);
    case kArjArchive: return detected(kind, isArjArchive(sample), readArjItems);
    default: return std::nullopt;
    }
}

std::optional<DetectedArchive> detect(int kind, const THeaderData& sample)
{
    if (kind != kSfxArchive)
        return detectOne(kind, sample);
    for (int candidate : {kRarArchive, kZipArchive, kCabArchive, kArjArchive})
        if (auto found = detectOne(candidate, sample))
            return found;
    return std::nullopt;
}

} // namespace

int detectArchiveKind(int kind, const THeaderData& sample)
{
    auto found = detect(kind, sample);
    return found ? found->kind : kNotArchive;
}

void readArchiveItems(const std::filesystem::path& file, ArchiveMembers& members, int& kind, const THeaderData& sample,
                      const posix::FileOpener& opener)
{
    members.clear();
    // Detection runs on the sample before the file is opened, so an unrecognised file is never
    // opened.
    auto found = detect(kind, sample);
    if (!found)
        return;
    if (kind == kSfxArchive)
        kind = found->kind;
    // If the file cannot be opened, the members stay empty, though kind may already have been set.
    if (auto opened = ArchiveFile::open(file, opener))
        found->list(*opened, members);
}

} // namespace verolith::archive
