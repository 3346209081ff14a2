#include "store/listing_reader.h"

#include "text/fields.h"

#include <algorithm>

namespace verolith::store {
namespace {

constexpr size_t kChunk = 64 * 1024;

void trimInPlace(std::string& line)
{
    std::string_view kept = text::trimBlanks(line);
    size_t start = static_cast<size_t>(kept.data() - line.data());
    line.erase(start + kept.size());
    line.erase(0, start);
}

} // namespace

ListingReader::ListingReader(const std::filesystem::path& path) : buffer_(kChunk)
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

bool ListingReader::next(std::string& line, std::int64_t& offset)
{
    if (pos_ >= end_ && !fill())
        return false;
    offset = bufferStart_ + static_cast<std::int64_t>(pos_);
    line.clear();
    for (;;) {
        size_t stop = pos_;
        while (stop < end_ && buffer_[stop] != '\r' && buffer_[stop] != '\n')
            ++stop;
        if (line.size() < text::kMaxLine)
            line.append(buffer_.data() + pos_, std::min(stop - pos_, text::kMaxLine - line.size()));
        pos_ = stop;
        if (pos_ < end_)
            break;
        if (!fill()) {
            trimInPlace(line);
            return true; // last line without an end
        }
    }
    char ending = buffer_[pos_++];
    // A CR LF pair may be split between chunks.
    if (ending == '\r' && (pos_ < end_ || fill()) && buffer_[pos_] == '\n')
        ++pos_;
    trimInPlace(line);
    return true;
}

} // namespace verolith::store
