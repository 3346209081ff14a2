/*
 * Walks an archive's entries through libarchive and turns each header into an ArchiveEntry with a
 * type, a size, a split path and a catalogue path. It then copies the current entry's data into a
 * descriptor under a byte budget. next must be called before copyData for each entry: it resets
 * the count of bytes written, which copyData uses to fill sparse gaps. The same class serves RAR,
 * where a backslash separates folders, and the extra formats, where only '/' does.
 */
#include "archive/archive_entries.h"
#include "archive/libarchive_input.h"

#include "posix/full_io.h"
#include "text/catalogue_name.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>

namespace verolith::archive {
namespace {

// Starts with one empty component and opens a new one at each separator, so "a/b/" gives a, b and
// an empty last part, and "" gives one empty part.
std::vector<std::string> splitStoredPath(std::string_view name, bool backslashIsSeparator)
{
    std::vector<std::string> components(1);
    for (char c : name) {
        if (c == '/' || (c == '\\' && backslashIsSeparator))
            components.emplace_back();
        else
            components.back() += c;
    }
    return components;
}

// RAR stores "\\" between folders; the formats of Unix tools ("/" only) keep a
// backslash as part of a name.
class LibarchiveEntries final : public ArchiveEntries {
public:
    // input_ is declared before handle_, so it is already filled when the handle is taken from it;
    // keeping input_ keeps the handle alive.
    LibarchiveEntries(std::unique_ptr<LibarchiveInput> input, bool backslashIsSeparator)
        : input_(std::move(input)), handle_(input_->handle()), backslashIsSeparator_(backslashIsSeparator)
    {}

    bool next(ArchiveEntry& entry) override
    {
        struct archive_entry* header = nullptr;
        int status = archive_read_next_header(handle_, &header);
        // A warning still yields the entry; any other status ends the walk.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return false;
        const char* name = archive_entry_pathname_utf8(header);
        if (!name)
            name = archive_entry_pathname(header);
        if (!name)
            name = "";

        const mode_t type = archive_entry_filetype(header);
        // Hard links are reported as Other whatever their file type.
        entry.type = archive_entry_hardlink(header) ? ArchiveEntry::Type::Other
                     : type == AE_IFREG             ? ArchiveEntry::Type::File
                     : type == AE_IFDIR             ? ArchiveEntry::Type::Folder
                                                    : ArchiveEntry::Type::Other;
        entry.encrypted = archive_entry_is_encrypted(header) != 0;
        written_ = 0;
        entry.size = archive_entry_size_is_set(header) ? archive_entry_size(header) : -1;
        std::string_view stored = name;
        // Leading "./" prefixes are stripped only where a backslash is not a separator; "././a"
        // becomes "a".
        while (!backslashIsSeparator_ && stored.starts_with("./"))
            stored.remove_prefix(2);
        entry.components = splitStoredPath(stored, backslashIsSeparator_);
        // A trailing separator marks a folder; a lone empty name is kept as its single component.
        if (entry.components.size() > 1 && entry.components.back().empty()) {
            entry.components.pop_back();
            entry.type = entry.type == ArchiveEntry::Type::File ? ArchiveEntry::Type::Folder : entry.type;
        }
        entry.cataloguePath.clear();
        for (size_t i = 0; i < entry.components.size(); ++i) {
            if (i > 0)
                entry.cataloguePath += '\\';
            entry.cataloguePath += text::toCatalogueName(entry.components[i]);
        }
        entry.cataloguePath = normalizedMemberPath(entry.cataloguePath);
        return true;
    }

    // Writes at most maxBytes bytes of the current entry, a negative budget counting as 0,
    // including zero-filled sparse gaps.
    DataCopy copyData(int fd, std::int64_t maxBytes) override
    {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        std::int64_t left = std::max<std::int64_t>(maxBytes, 0);
        while (true) {
            int status = archive_read_data_block(handle_, &block, &size, &offset);
            if (status == ARCHIVE_EOF)
                return DataCopy::Complete;
            if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
                const char* message = archive_error_string(handle_);
                // A CRC error is told apart from other read errors only by the text of
                // libarchive's message.
                const bool crc = message && std::string_view(message).find("CRC") != std::string_view::npos;
                return crc ? DataCopy::CrcFailed : DataCopy::ReadFailed;
            }
            if (offset != written_) {
                // A sparse gap: written as zeros so that the budget counts it.
                static const char zeros[4096] = {};
                // Gaps are written in pieces of at most 4096 bytes. For example, a block at offset
                // 10000 after 0 bytes written gets 4096, 4096 and 1808 zeros first, budget
                // allowing.
                while (written_ < offset && left > 0) {
                    const auto gap = static_cast<size_t>(
                        std::min<std::int64_t>({offset - written_, left, static_cast<std::int64_t>(sizeof zeros)}));
                    if (!posix::writeFully(fd, zeros, gap).ok())
                        return DataCopy::WriteFailed;
                    written_ += static_cast<std::int64_t>(gap);
                    left -= static_cast<std::int64_t>(gap);
                }
            }
            const auto kept = static_cast<size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(size)));
            if (!posix::writeFully(fd, block, kept).ok())
                return DataCopy::WriteFailed;
            written_ += static_cast<std::int64_t>(kept);
            left -= static_cast<std::int64_t>(kept);
            // Truncated when the budget cut the block short or left part of the gap unwritten.
            if (kept < size || (written_ < offset))
                return DataCopy::Truncated;
        }
    }

private:
    std::unique_ptr<LibarchiveInput> input_;
    struct archive* handle_;
    bool backslashIsSeparator_;
    std::int64_t written_ = 0;
};

} // namespace

std::unique_ptr<ArchiveEntries> openRarEntries(const std::filesystem::path& file, const posix::FileOpener& opener)
{
    auto input = LibarchiveInput::open(file, LibarchiveFormats::Rar, opener);
    return input ? std::make_unique<LibarchiveEntries>(std::move(input), true) : nullptr;
}

std::unique_ptr<ArchiveEntries> openExtraEntries(const std::filesystem::path& file, const posix::FileOpener& opener)
{
    auto input = LibarchiveInput::open(file, LibarchiveFormats::Extra, opener);
    return input ? std::make_unique<LibarchiveEntries>(std::move(input), false) : nullptr;
}

} // namespace verolith::archive
