#pragma once
// The members of a ZIP or RAR archive one after another, with their names in the
// catalogue's form for matching against listed paths, and their data.
//
// ZIP members come from the archive's own listing (the reader of the walk), so that
// a member is found under exactly the name the catalogue shows. RAR members come
// through libarchive, whose names are converted through the C library's locale: the
// program sets LC_CTYPE to a UTF-8 locale at start (the CLI and the desktop program do).

#include "archive/member_data.h"
#include "posix/read_only_file.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace verolith::archive {

// Extra: the kinds libarchive reads beyond ZIP and RAR (7-Zip, tar, ISO 9660).
enum class ArchiveFamily { Zip, Rar, Extra };

struct ArchiveEntry {
    enum class Type { File, Folder, Other };
    Type type = Type::Other;
    bool encrypted = false;
    // The uncompressed size the archive declares; -1 when it declares none.
    std::int64_t size = -1;
    // The stored path split at "/" and "\", as file-system bytes (UTF-8); may hold
    // "..", "." or empty components, which the caller must not write.
    std::vector<std::string> components;
    // The same path as the listing shows it: catalogue text, "\" between components.
    std::string cataloguePath;
};

class ArchiveEntries {
public:
    // Nothing when the file cannot be opened as the family's archive.
    // With an opener the file is read through it (an archive inside a disc image).
    static std::unique_ptr<ArchiveEntries> open(const std::filesystem::path& file, ArchiveFamily family,
                                                const posix::FileOpener& opener = {});
    virtual ~ArchiveEntries() = default;

    // False at the end of the archive or when a header cannot be read.
    [[nodiscard]] virtual bool next(ArchiveEntry& entry) = 0;
    // Writes at most maxBytes of the current member's data to the descriptor.
    virtual DataCopy copyData(int fd, std::int64_t maxBytes) = 0;
};

// The RAR family and the extra kinds through libarchive.
std::unique_ptr<ArchiveEntries> openRarEntries(const std::filesystem::path& file, const posix::FileOpener& opener);
std::unique_ptr<ArchiveEntries> openExtraEntries(const std::filesystem::path& file, const posix::FileOpener& opener);
// The ZIP family through the ZIP reader of the listing.
std::unique_ptr<ArchiveEntries> openZipEntries(const std::filesystem::path& file, const posix::FileOpener& opener);

// A catalogue path with "/" read as "\" and no leading separator: the form that
// listed member paths are compared in.
std::string normalizedMemberPath(std::string_view cataloguePath);

} // namespace verolith::archive
