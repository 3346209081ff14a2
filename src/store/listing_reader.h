#pragma once
// Reads a listing line by line, noting each line's byte offset, so that loading and
// the lookups by position see the same lines with the same numbers.
//
// The file is read whole into memory with plain reads: a listing cut or rewritten by
// another program while we read it gives a short or changed read, which is read
// again (and failed() if that keeps happening), never a fault of a mapped page. The caller may lend a buffer that it
// reuses from one listing to the next, so that large reads do not each ask the kernel
// for fresh pages.
//
// A line ends at CR LF, a lone LF or a lone CR (the rule of text::LineReader). A line
// is given whole, trimmed of blanks: a long name (or one with many escapes) must keep
// the size and date that follow it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct stat;

namespace verolith::store {

// What tells one version of a file from another without reading it: a file replaced,
// rewritten or edited by hand changes at least its inode or its change time, which
// only the kernel sets.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity fileIdentityOf(const struct stat& st);
// The identity of the file at the path, without opening it; nothing when it is not a
// regular file.
std::optional<FileIdentity> fileIdentityOf(const std::filesystem::path& path);
// The identity of an open file; nothing when it cannot be asked.
std::optional<FileIdentity> fileIdentityOf(int fd);

class ListingReader {
public:
    // With a lent buffer the bytes live there (its old content is dropped) and stay
    // valid until the buffer is used again.
    explicit ListingReader(const std::filesystem::path& path, std::string* buffer = nullptr);
    ListingReader(const ListingReader&) = delete;
    ListingReader& operator=(const ListingReader&) = delete;

    [[nodiscard]] bool isOpen() const { return open_; }
    // The file could not be read whole, or it changed each time it was read: next()
    // then reports the end.
    [[nodiscard]] bool failed() const { return failed_; }
    // The file that was opened.
    const FileIdentity& identity() const { return identity_; }

    // The next line and the offset of its first byte; false at the end of the file.
    // The view stays valid as long as the reader.
    [[nodiscard]] bool next(std::string_view& line, std::int64_t& offset);

    // The whole file, for readers that scan it themselves.
    std::string_view bytes() const { return bytes_; }

private:
    static constexpr int kReadAttempts = 3;
    enum class ReadOutcome { Whole, Changed, NotAFile };
    ReadOutcome readOnce(const std::filesystem::path& path, std::string* lent);
    // Room for `size` bytes: in the lent buffer, or in the reader's own, which is not
    // cleared first (a listing of a million entries is 40 MB read over at once).
    char* room(std::string* lent, size_t size);

    bool open_ = false;
    bool failed_ = false;
    std::string_view bytes_;
    size_t pos_ = 0;
    FileIdentity identity_;
    std::unique_ptr<char[]> own_; // the bytes when no buffer was lent
    size_t ownSize_ = 0;
};

} // namespace verolith::store
