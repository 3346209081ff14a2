#pragma once
// Reads a listing line by line, noting each line's byte offset, so that loading and
// the lookups by position see the same lines with the same numbers.
//
// The file is mapped into memory whole (read whole when it cannot be mapped): its
// bytes are not copied on the way, and a line never has to be pieced together. The
// catalogue's writers replace a listing by renaming a new file over it, so a mapped
// listing keeps its bytes while it is read.
//
// A line ends at CR LF, a lone LF or a lone CR (the rule of text::LineReader). A line
// is given whole, trimmed of blanks: a long name (or one with many escapes) must keep
// the size and date that follow it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// The identity of the file at the path, without opening it; nothing when it is not a
// regular file.
std::optional<FileIdentity> fileIdentityOf(const std::filesystem::path& path);

class ListingReader {
public:
    // Pages are read in as the lines are asked for (Lazily) or all at once (Whole: for
    // readers that go through every line).
    enum class Paging { Whole, Lazily };
    explicit ListingReader(const std::filesystem::path& path, Paging paging = Paging::Whole);
    ~ListingReader();
    ListingReader(const ListingReader&) = delete;
    ListingReader& operator=(const ListingReader&) = delete;

    [[nodiscard]] bool isOpen() const { return open_; }
    // The file could not be read; next() then reports the end.
    [[nodiscard]] bool failed() const { return failed_; }
    std::int64_t fileSize() const { return static_cast<std::int64_t>(size_); }
    // The file that was opened.
    const FileIdentity& identity() const { return identity_; }

    // Moves to a byte offset within the file.
    [[nodiscard]] bool seek(std::int64_t offset);
    // True when the offset is the start of a line: 0, or the byte before it is CR or LF.
    [[nodiscard]] bool startsLine(std::int64_t offset);
    // The next line and the offset of its first byte; false at the end of the file.
    // The view stays valid as long as the reader.
    [[nodiscard]] bool next(std::string_view& line, std::int64_t& offset);
    bool next(std::string& line, std::int64_t& offset);

    // The whole file, for readers that scan it themselves.
    std::string_view bytes() const { return {data_, size_}; }

private:
    bool open_ = false;
    bool failed_ = false;
    const char* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool mapped_ = false;
    FileIdentity identity_;
    std::string copy_; // the file's bytes when it could not be mapped
};

} // namespace verolith::store
