#include "store/listing_reader.h"

#include "posix/full_io.h"
#include "posix/unique_fd.h"
#include "text/byte_scan.h"
#include "text/fields.h"

#include <fcntl.h>
#include <sys/mman.h>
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

FileIdentity identityOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

} // namespace

std::optional<FileIdentity> fileIdentityOf(const std::filesystem::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return identityOf(st);
}

ListingReader::ListingReader(const std::filesystem::path& path, Paging paging)
{
    // Without blocking on a FIFO: only a regular file is a listing.
    posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0)
        return;
    open_ = true;
    size_ = static_cast<size_t>(st.st_size);
    identity_ = identityOf(st);
    if (size_ == 0)
        return;
    void* map =
        ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | (paging == Paging::Whole ? MAP_POPULATE : 0), fd.get(), 0);
    if (map != MAP_FAILED) {
        mapped_ = true;
        data_ = static_cast<const char*>(map);
        return;
    }
    copy_.resize(size_);
    posix::IoResult got = posix::readFully(fd.get(), copy_.data(), size_);
    if (!got.ok()) {
        failed_ = true;
        got.bytes = 0;
    }
    copy_.resize(got.bytes);
    data_ = copy_.data();
    size_ = copy_.size();
}

ListingReader::~ListingReader()
{
    if (mapped_)
        ::munmap(const_cast<char*>(data_), size_);
}

bool ListingReader::seek(std::int64_t offset)
{
    if (!open_ || failed_ || offset < 0 || static_cast<std::uint64_t>(offset) > size_)
        return false;
    pos_ = static_cast<size_t>(offset);
    return true;
}

bool ListingReader::startsLine(std::int64_t offset)
{
    if (offset == 0)
        return true;
    if (!seek(offset))
        return false;
    char before = data_[pos_ - 1];
    return before == '\r' || before == '\n';
}

bool ListingReader::next(std::string_view& line, std::int64_t& offset)
{
    if (pos_ >= size_)
        return false;
    offset = static_cast<std::int64_t>(pos_);
    const size_t stop = pos_ + text::findEitherByte(data_ + pos_, size_ - pos_, '\r', '\n');
    line = asCatalogueLine(std::string_view(data_ + pos_, stop - pos_));
    pos_ = stop + 1;
    if (stop < size_ && data_[stop] == '\r' && pos_ < size_ && data_[pos_] == '\n')
        ++pos_;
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
