#include "store/listing_reader.h"

#include "text/fields.h"

#include <algorithm>
#include <cstring>

namespace verolith::store {
namespace {

size_t findByte(const std::vector<char>& buffer, size_t from, size_t end, char byte)
{
    const void* hit = std::memchr(buffer.data() + from, byte, end - from);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - buffer.data()) : end;
}

std::string_view asCatalogueLine(std::string_view whole)
{
    return text::trimBlanks(whole.substr(0, std::min(whole.size(), text::kMaxLine)));
}

} // namespace

ListingReader::ListingReader(const std::filesystem::path& path) : buffer_(kChunkBytes)
{
    in_.open(path, std::ios::binary);
    if (!in_)
        return;
    in_.seekg(0, std::ios::end);
    auto size = static_cast<std::int64_t>(in_.tellg());
    in_.seekg(0, std::ios::beg);
    if (size < 0 || !in_)
        return;
    size_ = size;
    open_ = true;
}

bool ListingReader::fill()
{
    if (!open_ || failed_)
        return false;
    bufferStart_ += static_cast<std::int64_t>(end_);
    pos_ = end_ = 0;
    scanned_ = false;
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    end_ = static_cast<size_t>(in_.gcount());
    if (in_.bad()) {
        failed_ = true;
        end_ = 0;
        return false;
    }
    return end_ > 0;
}

bool ListingReader::seek(std::int64_t offset)
{
    if (!open_ || failed_ || offset < 0 || offset > size_)
        return false;
    in_.clear();
    in_.seekg(offset, std::ios::beg);
    if (!in_) {
        failed_ = true;
        return false;
    }
    bufferStart_ = offset;
    pos_ = end_ = 0;
    scanned_ = false;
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
    if (!scanned_ || nextCR_ < from)
        nextCR_ = findByte(buffer_, from, end_, '\r');
    if (!scanned_ || nextLF_ < from)
        nextLF_ = findByte(buffer_, from, end_, '\n');
    scanned_ = true;
    return std::min(nextCR_, nextLF_);
}

std::string_view ListingReader::carryLine()
{
    carry_.clear();
    for (;;) {
        size_t stop = lineEnd(pos_);
        if (carry_.size() < text::kMaxLine)
            carry_.append(buffer_.data() + pos_, std::min(stop - pos_, text::kMaxLine - carry_.size()));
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
    line = asCatalogueLine(std::string_view(buffer_.data() + pos_, stop - pos_));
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
