#pragma once
// The members of a ZIP or RAR archive one after another through libarchive, with
// their names in the catalogue's form for matching against listed paths.
//
// Names are converted through the C library's locale: the program sets LC_CTYPE to
// a UTF-8 locale at start (the CLI and the desktop program do).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct archive;

namespace verolith::archive {

enum class ArchiveFamily { Zip, Rar };

struct ArchiveEntry {
    enum class Type { File, Folder, Other };
    Type type = Type::Other;
    bool encrypted = false;
    // The stored path split at "/" and "\", as file-system bytes (UTF-8); may hold
    // "..", "." or empty components, which the caller must not write.
    std::vector<std::string> components;
    // The same path as the listing shows it: catalogue text, "\" between components.
    std::string cataloguePath;
};

class ArchiveEntries {
public:
    // Nothing when libarchive cannot open the file as the family's archive.
    static std::unique_ptr<ArchiveEntries> open(const std::filesystem::path& file, ArchiveFamily family);
    ~ArchiveEntries();

    // False at the end of the archive or when a header cannot be read.
    bool next(ArchiveEntry& entry);
    // Copies the current member's data to the descriptor. False when the data could
    // not be read (crcError tells a checksum failure); writeFailed when the write failed.
    bool copyData(int fd, bool& writeFailed, bool& crcError);

private:
    ArchiveEntries(struct archive* handle, ArchiveFamily family) : handle_(handle), family_(family) {}

    struct archive* handle_;
    ArchiveFamily family_;
};

// A catalogue path with "/" read as "\" and no leading separator: the form that
// listed member paths are compared in.
std::string normalizedMemberPath(std::string_view cataloguePath);

} // namespace verolith::archive
