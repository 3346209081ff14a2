#pragma once
// Lines of a listing read where the caller already knows they start (the name index
// tells), a piece of the file at a time with plain reads: a search that needs a few
// lines of each listing reads little more than those, and a file cut short by another
// program gives a failed read, never a fault of a mapped page.

#include "store/listing_reader.h"
#include "store/listing_scan.h"

#include "posix/unique_fd.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace verolith::store {

class ListingPieces {
public:
    // The buffer, when lent, holds the piece last read; it is reused between listings.
    explicit ListingPieces(const std::filesystem::path& path, std::string* buffer = nullptr);
    ListingPieces(const ListingPieces&) = delete;
    ListingPieces& operator=(const ListingPieces&) = delete;

    [[nodiscard]] bool isOpen() const { return fd_.isOpen(); }
    // The file as it was when opened.
    const FileIdentity& identity() const { return identity_; }

    // The line that starts at the offset, read as the disk walk reads it; `next` is an
    // offset in the file. The views stay valid until the next call. False beyond the
    // end or when the file could not be read there. Ascending offsets read each piece
    // of the file once. A caller that knows which bytes it will want next tells how
    // many from the offset (at least the line and the byte after it) to read at once
    // when the line is not in the piece held; a line longer than that is read again.
    [[nodiscard]] bool lineAt(std::uint64_t offset, ListingLine& line, size_t readAhead = kPieceBytes);

    // Enough for a few hundred lines: a page or four of the file per read.
    static constexpr size_t kPieceBytes = 16 * 1024;

    // The byte at the offset, read with the piece that starts there unless the piece
    // last read holds it; nothing beyond the end or when it cannot be read.
    [[nodiscard]] std::optional<char> byteAt(std::uint64_t offset);

    // The file is still the one opened: what was read is one version of it.
    [[nodiscard]] bool unchanged() const;
    // Nothing can be read past the size the file had when opened: a file whose size
    // the system does not tell (those of /proc) shows as grown.
    [[nodiscard]] bool endsAtOpenedSize() const;

private:
    [[nodiscard]] bool readPiece(std::uint64_t offset, size_t length);

    posix::UniqueFd fd_;
    FileIdentity identity_;
    std::string own_;
    std::string* buffer_;
    std::uint64_t pieceStart_ = 0;
    size_t pieceLength_ = 0;
};

} // namespace verolith::store
