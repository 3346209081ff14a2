#pragma once
// How the walk reaches the archive readers. Until they are plugged in every file is a
// plain file: getArchiveKind answers -1 and nothing is listed or extracted.

#include "scan/walk_context.h"
#include "store/settings.h"
#include "text/codepage.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::scan {

struct ArchiveSeam {
    // The kind (0 SFX, 1 RAR, 2 ZIP, 3 CAB, 4 ARJ) a file with this lower-cased
    // extension is read as, or -1. -1 whenever the setting ScanArchive is off.
    std::function<int(std::string_view lowerExtension, const store::Settings& settings)> getArchiveKind;
    // The kinds beyond those five (5 and up), told by the lower-cased name; -1 when none.
    std::function<int(std::string_view lowerName, const store::Settings& settings)> getExtraArchiveKind;

    // Lists the archive into context.archiveListing (archive folder entry first, then
    // its members and folders) and adds its members to *context.memberCount. For kind 0
    // `kind` comes back as the kind actually found. False, with nothing added, when the
    // file cannot be read or holds no member: the walk then writes a plain file line.
    std::function<bool(const std::filesystem::path& file, int& kind, WalkContext& context)> listArchive;

    // Reads descriptions from members of one archive (their paths inside it, stored
    // catalogue text), in one pass over the archive: each member's first maxBytes
    // bytes are written into the target folder, never outside it whatever the member's
    // name, handed to `read` with the index of its path, and removed. Members that
    // fail are passed over; the pass stops when `read` answers false.
    using MemberReader = std::function<bool(size_t pathIndex, const std::filesystem::path& file)>;
    std::function<void(const std::filesystem::path& archive, int kind, const std::vector<std::string>& memberPaths,
                       const std::filesystem::path& targetFolder, std::int64_t maxBytes, const MemberReader& read)>
        ExtractMembers;

    int archiveKind(std::string_view lowerExtension, const store::Settings& settings,
                    std::string_view storedName = {}) const
    {
        const int kind = getArchiveKind ? getArchiveKind(lowerExtension, settings) : -1;
        if (kind >= 0 || !getExtraArchiveKind || storedName.empty())
            return kind;
        return getExtraArchiveKind(text::toLowerCp1251(storedName), settings);
    }
};

} // namespace verolith::scan
