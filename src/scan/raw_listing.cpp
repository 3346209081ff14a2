#include "scan/raw_listing.h"

#include "store/catalogue_cleanup.h"
#include "store/file_io.h"
#include "store/listing_format.h"

#include "text/datetime.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace verolith::scan {
namespace {

constexpr size_t kFlushSize = 256 * 1024;

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC; // a regular file takes nothing more only when the disk is full
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

RawListing::RawListing(const std::filesystem::path& path) : path_(path)
{
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0)
        fail();
    buffer_.reserve(kFlushSize + 1024);
}

void RawListing::fail()
{
    if (ok_)
        error_ = store::writeErrorFromErrno(path_);
    ok_ = false;
}

RawListing::~RawListing() { close(); }

void RawListing::appendFolder(int level, std::string_view name, double date)
{
    buffer_ += std::to_string(level);
    buffer_ += '\\';
    buffer_ += name;
    buffer_ += '*';
    buffer_ += text::formatDateTime(date);
    buffer_ += "\r\n";
    if (buffer_.size() >= kFlushSize)
        flush();
}

void RawListing::appendFile(std::string_view name, std::int64_t size, double date)
{
    buffer_ += name;
    buffer_ += '*';
    buffer_ += std::to_string(size);
    buffer_ += '*';
    buffer_ += text::formatDateTime(date);
    buffer_ += "\r\n";
    if (buffer_.size() >= kFlushSize)
        flush();
}

void RawListing::flush()
{
    if (fd_ >= 0 && ok_ && !writeAll(fd_, buffer_))
        fail(); // nothing more is written: the listing is lost either way
    buffer_.clear();
}

void RawListing::close()
{
    if (fd_ < 0)
        return;
    flush();
    if (::close(fd_) != 0)
        fail();
    fd_ = -1;
}

bool FinishListing(const std::filesystem::path& diskFolder, const std::vector<std::int64_t>& folderSizes)
{
    const auto rawPath = diskFolder / store::kUnfinishedListingName;
    const auto finalPath = diskFolder / store::kListingFileName;
    auto tempPath = finalPath;
    tempPath += store::kAtomicWriteSuffix;
    int in = ::open(rawPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    int out = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    size_t folderIndex = 0;
    auto finishLine = [&](std::string_view line, std::string& to) {
        // Lines are whole "...\r\n" pieces; a folder line gets its size before the end.
        std::string_view body = line.substr(0, line.size() - 2);
        to += body;
        if (body.find('\\') != std::string_view::npos) {
            ++folderIndex;
            to += '*';
            to += std::to_string(folderIndex < folderSizes.size() ? folderSizes[folderIndex] : 0);
        }
        to += "\r\n";
    };

    bool ok = true;
    std::string pending, output;
    char chunk[256 * 1024];
    for (;;) {
        ssize_t n = ::read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        pending.append(chunk, static_cast<size_t>(n));
        size_t start = 0;
        for (size_t lf; (lf = pending.find('\n', start)) != std::string::npos; start = lf + 1)
            finishLine(std::string_view(pending).substr(start, lf + 1 - start), output);
        pending.erase(0, start);
        if (!writeAll(out, output)) {
            ok = false;
            break;
        }
        output.clear();
    }
    // The walk ends every line; a piece without an end would be a torn write.
    ok = ok && pending.empty() && ::fsync(out) == 0;
    ok = (::close(out) == 0) && ok;
    ::close(in);
    if (!ok || ::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return false;
    }
    ::unlink(rawPath.c_str());
    return true;
}

} // namespace verolith::scan
