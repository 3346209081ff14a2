#include "store/listing_reader.h"

#include "posix/full_io.h"
#include "posix/unique_fd.h"
#include "store/large_pages.h"
#include "text/byte_scan.h"
#include "text/fields.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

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

FileIdentity fileIdentityOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

std::optional<FileIdentity> fileIdentityOf(const std::filesystem::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return fileIdentityOf(st);
}

std::optional<FileIdentity> fileIdentityOf(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return fileIdentityOf(st);
}

ListingReader::ListingReader(const std::filesystem::path& path, std::string* buffer)
{
    // A file changed while it was read is read again: another program is usually done
    // with it by then.
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        const ReadOutcome outcome = readOnce(path, buffer);
        if (outcome == ReadOutcome::NotAFile)
            return;
        open_ = true;
        failed_ = outcome == ReadOutcome::Changed;
        if (!failed_)
            return;
    }
    bytes_ = {}; // nothing torn is handed out
}

char* ListingReader::room(std::string* lent, size_t size)
{
    if (lent) {
        if (lent->size() < size)
            lent->resize(size);
        return lent->data();
    }
    if (ownSize_ < size) {
        own_.reset(new char[size]);
        ownSize_ = size;
        adviseLargePages(own_.get(), size);
    }
    return own_.get();
}

ListingReader::ReadOutcome ListingReader::readOnce(const std::filesystem::path& path, std::string* lent)
{
    // Without blocking on a FIFO: only a regular file is a listing.
    posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0)
        return ReadOutcome::NotAFile;
    identity_ = fileIdentityOf(st);
    // One byte more than the size: a file that grew meanwhile shows as a longer read.
    const size_t size = static_cast<size_t>(st.st_size);
    char* into = room(lent, size + 1);
    const posix::IoResult got = posix::readFully(fd.get(), into, size + 1);
    bytes_ = std::string_view(into, std::min(got.bytes, size));
    // A read that met an error, an end other than the one fstat gave, or a file whose
    // times moved while it was read: the bytes may not be one version of the file.
    const bool whole = got.ok() && got.bytes == size && fileIdentityOf(fd.get()) == identity_;
    return whole ? ReadOutcome::Whole : ReadOutcome::Changed;
}

bool ListingReader::next(std::string_view& line, std::int64_t& offset)
{
    const size_t size = bytes_.size();
    if (pos_ >= size)
        return false;
    const char* data = bytes_.data();
    offset = static_cast<std::int64_t>(pos_);
    const size_t stop = pos_ + text::findEitherByte(data + pos_, size - pos_, '\r', '\n');
    line = asCatalogueLine(std::string_view(data + pos_, stop - pos_));
    pos_ = stop + 1;
    if (stop < size && data[stop] == '\r' && pos_ < size && data[pos_] == '\n')
        ++pos_;
    return true;
}

} // namespace verolith::store
