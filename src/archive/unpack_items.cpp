/*
 * Takes chosen members out of archives into a destination folder, picking the extraction routine
 * by the archive's name or, for .exe files, by its detected self-extracting kind.
 * unpackArchiveItems runs the items in order and reports progress before and after each one. Each
 * routine adds its messages to the result's list instead of stopping the run.
 */
#include "archive/unpack_items.h"

#include "archive/archive_kind.h"
#include "archive/extra_archive_kinds.h"
#include "archive/extraction_texts.h"
#include "archive/header_sample.h"
#include "archive/read_archive_items.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"

#include <algorithm>
#include <numeric>

namespace verolith::archive {
namespace {

std::string lowerExtension(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    // Converts through unsigned char, since std::tolower is undefined for negative char values
    // other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The kind to extract with: ZIP, RAR or one of the extra kinds, else kNotArchive.
int extractionKind(const std::filesystem::path& archiveFile)
{
    const std::string extension = lowerExtension(archiveFile);
    // The extra kinds are matched on the whole lowercased file name first, so they take precedence
    // over the extension checks.
    if (int extra = extraArchiveKindOfName(text::toLowerCp1251(archiveFile.filename().string())); extra != kNotArchive)
        return extra;
    if (extension == ".exe") {
        auto sample = readArchiveHeader(archiveFile);
        // An .exe is classified by its content; a CAB or ARJ result falls to the default branch of
        // unpackItem.
        return sample ? detectArchiveKind(kSfxArchive, *sample) : kNotArchive;
    }
    if (matchesArchiveExtension(kZipArchive, extension))
        return kZipArchive;
    if (matchesArchiveExtension(kRarArchive, extension))
        return kRarArchive;
    return kNotArchive;
}

void unpackItem(const UnpackItem& item, const std::filesystem::path& destination, MessageList& messages)
{
    // Members are addressed as folder\name inside the archive, or by the bare name at its top
    // level.
    const std::string memberPath = item.insidePath.empty() ? item.name : item.insidePath + "\\" + item.name;
    switch (extractionKind(item.archiveFile)) {
    case kZipArchive:
        // A folder is extracted into a subfolder of the destination named after it.
        if (item.isFolder)
            extractZipFolder(messages, item.archiveFile, destination / text::toFileSystemName(item.name), memberPath);
        else
            extractZipEntry(messages, item.archiveFile, destination, memberPath);
        break;
    case kRarArchive: extractRarItems(messages, item.archiveFile, destination, item.isFolder, memberPath); break;
    case kSevenZipArchive:
    case kTarArchive:
    case kIsoArchive: extractExtraItems(messages, item.archiveFile, destination, item.isFolder, memberPath); break;
    default:
        // Members of CAB and ARJ archives cannot be taken out; say so rather than
        // report a copy that did not happen.
        messages.push_back(item.name + ": " + std::string(rarErrorText(kRarUnknownFormat)));
        break;
    }
}

} // namespace

std::optional<ArchiveItemPath> splitArchiveItemPath(std::string_view storedPath)
{
    // Only the first '|' splits the path. For example, "a.zip|\dir\x" gives "a.zip" and "dir\x",
    // with one leading separator dropped.
    size_t marker = storedPath.find('|');
    if (marker == std::string_view::npos)
        return std::nullopt;
    std::string_view inside = storedPath.substr(marker + 1);
    if (!inside.empty() && (inside.front() == '\\' || inside.front() == '/'))
        inside.remove_prefix(1);
    return ArchiveItemPath{std::string(storedPath.substr(0, marker)), std::string(inside)};
}

UnpackResult unpackArchiveItems(const std::vector<UnpackItem>& items, const std::filesystem::path& destination,
                                const std::function<void(const UnpackStep&)>& progress)
{
    UnpackResult result;
    // The total is the sum of the items' sizes, so progress is counted in bytes.
    const std::int64_t total = std::accumulate(items.begin(), items.end(), std::int64_t(0),
                                               [](std::int64_t sum, const UnpackItem& i) { return sum + i.size; });
    std::int64_t done = 0;
    for (const UnpackItem& item : items) {
        if (progress)
            progress({&item, false, done, total});
        unpackItem(item, destination, result.messages);
        // An item counts as done whether or not its extraction succeeded.
        done += item.size;
        if (progress)
            progress({&item, true, done, total});
    }
    return result;
}

} // namespace verolith::archive
