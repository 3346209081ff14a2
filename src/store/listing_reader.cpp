#include "store/listing_reader.h"

#include "posix/full_io.h"
#include "text/byte_scan.h"
#include "text/fields.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace verolith::store {
namespace {

std::string_view asCatalogueLine(std::string_view whole)
{
    // Most lines have nothing to trim.
    if (!whole.empty() && static_cast<unsigned char>(whole.front()) > ' '
        && static_cast<unsigned char>(whole.back()) > ' ')
        return whole;
    return text::trimBlanks(whole);
}

} // namespace

ListingReader::ListingReader(const std::filesystem::path& path)
    : buffer_(std::make_unique_for_overwrite<char[]>(kChunkBytes))
{
    // Without blocking on a FIFO: only a regular file is a listing.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0)
        return;
    size_ = st.st_size;
    open_ = true;
}

ListingReader::~ListingReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool ListingReader::fill()
{
    if (!open_ || failed_)
        return false;
    bufferStart_ += static_cast<std::int64_t>(end_);
    pos_ = end_ = 0;
    // Whole chunks, so that lines fall the same way whatever the reads return.
    posix::IoResult got = posix::readFully(fd_, buffer_.get(), kChunkBytes);
    if (!got.ok()) {
        failed_ = true;
        return false;
    }
    end_ = got.bytes;
    return end_ > 0;
}

bool ListingReader::seek(std::int64_t offset)
{
    if (!open_ || failed_ || offset < 0 || offset > size_)
        return false;
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        failed_ = true;
        return false;
    }
    bufferStart_ = offset;
    pos_ = end_ = 0;
    skipLF_ = false;
    return true;
}

bool ListingReader::startsLine(std::int64_t offset)
{
    if (offset == 0)
        return true;
    if (!seek(offset - 1) || !fill())
        return false;
    char before = buffer_[0];
    return before == '\r' || before == '\n';
}

size_t ListingReader::lineEnd(size_t from)
{
    return from + text::findEitherByte(buffer_.get() + from, end_ - from, '\r', '\n');
}

std::string_view ListingReader::carryLine()
{
    carry_.clear();
    for (;;) {
        size_t stop = lineEnd(pos_);
        carry_.append(buffer_.get() + pos_, stop - pos_);
        pos_ = stop;
        if (stop < end_)
            break;
        if (!fill())
            return text::trimBlanks(carry_); // last line without an end
    }
    char ending = buffer_[pos_++];
    // A CR LF pair may be split between chunks.
    if (ending == '\r' && (pos_ < end_ || fill()) && buffer_[pos_] == '\n')
        ++pos_;
    return text::trimBlanks(carry_);
}

bool ListingReader::next(std::string_view& line, std::int64_t& offset)
{
    if (pos_ >= end_ && !fill())
        return false;
    if (skipLF_) {
        skipLF_ = false;
        if (buffer_[pos_] == '\n' && ++pos_ >= end_ && !fill())
            return false;
    }
    offset = bufferStart_ + static_cast<std::int64_t>(pos_);
    size_t stop = lineEnd(pos_);
    if (stop == end_) {
        line = carryLine();
        return true;
    }
    line = asCatalogueLine(std::string_view(buffer_.get() + pos_, stop - pos_));
    pos_ = stop + 1;
    if (buffer_[stop] == '\r') {
        if (pos_ < end_) {
            if (buffer_[pos_] == '\n')
                ++pos_;
        } else {
            skipLF_ = true; // looked at with the next chunk, which would overwrite this line now
        }
    }
    return true;
}

bool ListingReader::next(std::string& line, std::int64_t& offset)
{
    std::string_view view;
    if (!next(view, offset))
        return false;
    line.assign(view);
    return true;
}

} // namespace verolith::store
