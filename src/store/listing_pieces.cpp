/*
 * Opens a listing and reads pieces of it with pread into its own buffer or a lent one, noting the
 * file's identity at open so callers can check afterwards that what they read is one version of
 * the file. lineAt and byteAt reuse the held piece when the offset lies in it; otherwise they read
 * a new piece starting at that offset.
 */
#include "store/listing_pieces.h"

#include "posix/full_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace verolith::store {

ListingPieces::ListingPieces(const std::filesystem::path& path, std::string* buffer) : buffer_(buffer ? buffer : &own_)
{
    // O_NONBLOCK keeps open from waiting on a FIFO; the S_ISREG check below then refuses anything
    // but a regular file.
    fd_.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd_.isOpen() || ::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        fd_.reset();
        return;
    }
    identity_ = fileIdentityOf(st);
}

bool ListingPieces::readPiece(std::uint64_t offset, size_t length)
{
    // Clamped to the bytes left in the file at open; callers pass offsets below the size.
    length = static_cast<size_t>(std::min<std::uint64_t>(length, identity_.size - offset));
    if (buffer_->size() < length)
        buffer_->resize(length);
    const posix::IoResult got =
        posix::preadFully(fd_.get(), buffer_->data(), length, static_cast<std::int64_t>(offset));
    pieceStart_ = offset;
    // A short or failed read leaves an empty piece, so the next call reads again instead of using
    // partial bytes.
    pieceLength_ = got.complete(length) ? length : 0;
    return pieceLength_ == length;
}

bool ListingPieces::lineAt(std::uint64_t offset, ListingLine& line, size_t readAhead)
{
    if (!isOpen() || offset >= identity_.size)
        return false;
    size_t want = std::max<size_t>(readAhead, 1);
    if (offset < pieceStart_ || offset >= pieceStart_ + pieceLength_) {
        if (!readPiece(offset, want))
            return false;
    }
    for (;;) {
        const size_t at = static_cast<size_t>(offset - pieceStart_);
        line = readListingLine(buffer_->data(), pieceLength_, at);
        // A line that may go on past the piece (or a CR whose LF may follow) is read
        // again in a larger piece, unless the piece ends the file.
        const bool fileEnds = pieceStart_ + pieceLength_ == identity_.size;
        if (line.next < pieceLength_ || fileEnds) {
            line.next += static_cast<size_t>(pieceStart_);
            return true;
        }
        // The piece doubles until the line fits. For example, a 16384-byte piece read from the
        // line's start becomes a 32768-byte read.
        want = std::max(want, pieceLength_ - at) * 2;
        if (!readPiece(offset, want))
            return false;
    }
}

std::optional<char> ListingPieces::byteAt(std::uint64_t offset)
{
    if (!isOpen() || offset >= identity_.size)
        return std::nullopt;
    if ((offset < pieceStart_ || offset >= pieceStart_ + pieceLength_) && !readPiece(offset, kPieceBytes))
        return std::nullopt;
    return (*buffer_)[static_cast<size_t>(offset - pieceStart_)];
}

bool ListingPieces::unchanged() const { return isOpen() && fileIdentityOf(fd_.get()) == identity_; }

bool ListingPieces::endsAtOpenedSize() const
{
    if (!isOpen())
        return false;
    char beyond;
    const posix::IoResult got = posix::preadFully(fd_.get(), &beyond, 1, static_cast<std::int64_t>(identity_.size));
    // Zero bytes at the opened size means the file ends there and has not grown.
    return got.ok() && got.bytes == 0;
}

} // namespace verolith::store
