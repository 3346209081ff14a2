/*
 * Lists all ZIP members once when opened, then hands them out one per next call, splitting each
 * stored name into components and converting each one with toFileSystemName. copyData always
 * copies the member last returned by next.
 */
#include "archive/archive_entries.h"

#include "archive/archive_file.h"
#include "archive/header_sample.h"
#include "archive/zip_member_data.h"
#include "archive/zip_reader.h"
#include "text/catalogue_name.h"

#include <sys/stat.h>

namespace verolith::archive {
namespace {

constexpr std::uint8_t kUnixHost = 3;

// A member made on a Unix host keeps its file type in the high half of its
// attributes: a link or a device there must not come out as a file.
bool isSpecialUnixFile(const TArcInfoItem& member)
{
    // A Unix mode sits in the high 16 bits of the external attributes.
    const auto mode = static_cast<mode_t>(member.FileAttr >> 16);
    // A zero type field counts as an ordinary file, so attributes without a recorded mode still
    // come out as files.
    return member.HostOS == kUnixHost && (mode & S_IFMT) != 0 && (mode & S_IFMT) != S_IFREG
           && (mode & S_IFMT) != S_IFDIR;
}

class ZipEntries final : public ArchiveEntries {
public:
    ZipEntries(ArchiveFile file, ArchiveMembers members) : file_(std::move(file)), members_(std::move(members)) {}

    bool next(ArchiveEntry& entry) override
    {
        if (next_ >= members_.size())
            return false;
        current_ = next_++;
        const TArcInfoItem& member = members_[current_];
        // Starts with one empty component and opens a new one at each separator: "a/b/" gives "a",
        // "b", "", and the trailing empty one marks a folder.
        entry.components.assign(1, {});
        for (char c : member.FileName) {
            if (c == '/' || c == '\\')
                entry.components.emplace_back();
            else
                entry.components.back() += c;
        }
        const bool folder = entry.components.size() > 1 && entry.components.back().empty();
        if (folder)
            entry.components.pop_back();
        for (std::string& component : entry.components)
            component = text::toFileSystemName(component);
        entry.type = folder                      ? ArchiveEntry::Type::Folder
                     : isSpecialUnixFile(member) ? ArchiveEntry::Type::Other
                                                 : ArchiveEntry::Type::File;
        entry.encrypted = isEncryptedZipMember(member);
        entry.size = member.UnpSize;
        entry.cataloguePath = normalizedMemberPath(member.FileName);
        return true;
    }

    DataCopy copyData(int fd, std::int64_t maxBytes) override
    {
        // Valid only after next has returned true at least once.
        return copyZipMemberData(file_, members_[current_], fd, maxBytes);
    }

private:
    ArchiveFile file_;
    ArchiveMembers members_;
    size_t current_ = 0;
    size_t next_ = 0;
};

} // namespace

std::unique_ptr<ArchiveEntries> openZipEntries(const std::filesystem::path& path, const posix::FileOpener& opener)
{
    auto sample = readArchiveHeader(path, opener);
    // The start offset is where the header sample shows the ZIP begins, after any stub.
    auto start = sample ? isZipArchive(*sample) : std::nullopt;
    auto file = start ? ArchiveFile::open(path, opener) : std::nullopt;
    if (!file)
        return nullptr;
    ArchiveMembers members;
    // A damaged directory still offers the members read before the damage.
    static_cast<void>(readZipItems(*file, *start, members));
    return std::make_unique<ZipEntries>(std::move(*file), std::move(members));
}

} // namespace verolith::archive
