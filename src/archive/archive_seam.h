#pragma once
// How the walk reaches the archive readers. Until they are plugged in every file is a
// plain file: GetArchiveKind answers -1 and nothing is listed or extracted.

#include "scan/walk_context.h"
#include "store/settings.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace verolith::archive {

struct ArchiveSeam {
    // The kind (0 SFX, 1 RAR, 2 ZIP, 3 CAB, 4 ARJ) a file with this lower-cased
    // extension is read as, or -1. -1 whenever the setting ScanArchive is off.
    std::function<int(std::string_view lowerExtension, const store::Settings& settings)> GetArchiveKind;

    // Lists the archive into context.archiveListing (archive folder entry first, then
    // its members and folders) and adds its members to *context.memberCount. For kind 0
    // `kind` comes back as the kind actually found. False, with nothing added, when the
    // file cannot be read or holds no member: the walk then writes a plain file line.
    std::function<bool(const std::filesystem::path& file, int& kind, scan::WalkContext& context)> ListArchive;

    // Extracts one member (its path inside the archive, stored catalogue text) into the
    // target folder for description reading. The extracted file must land inside the
    // target folder whatever the member's name; its path, or nothing on any failure.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& archive, int kind,
                                                       std::string_view memberPath,
                                                       const std::filesystem::path& targetFolder)>
        ExtractMember;

    int archiveKind(std::string_view lowerExtension, const store::Settings& settings) const
    {
        return GetArchiveKind ? GetArchiveKind(lowerExtension, settings) : -1;
    }
};

} // namespace verolith::archive
