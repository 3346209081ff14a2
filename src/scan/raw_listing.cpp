/*
 * Writes the raw listing through a buffer flushed at 256 KiB, then finishListing rewrites it line
 * by line into the final listing, adding each folder line's size, and replaces the final file only
 * through a temporary file and a rename. The first create, write or close failure is kept in
 * error_ and turns every later flush into a no-op.
 */
#include "scan/raw_listing.h"

#include "posix/full_io.h"
#include "store/catalogue_cleanup.h"
#include "store/file_io.h"
#include "store/listing_format.h"

#include "text/datetime.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <charconv>

namespace verolith::scan {
namespace {

constexpr size_t kFlushSize = 256 * 1024;

} // namespace

RawListing::RawListing(const std::filesystem::path& path) : path_(path)
{
    fd_.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd_.isOpen())
        fail();
    buffer_.reserve(kFlushSize + 1024);
}

void RawListing::fail()
{
    // Only the first failure is recorded, so error() names the original cause rather than a later
    // consequence of it.
    if (ok_)
        error_ = store::writeErrorFromErrno(path_);
    ok_ = false;
}

RawListing::~RawListing() { close(); }

void RawListing::appendNumber(std::int64_t value)
{
    char digits[24];
    buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void RawListing::appendDate(double date)
{
    // A listing holds few distinct date-times: each is formatted once.
    const auto bits = std::bit_cast<std::uint64_t>(date);
    // Shifting mixes the high bits, where a double's exponent and upper mantissa sit, into the
    // slot index; two dates sharing a slot only overwrite each other, costing one more formatting.
    CachedDate& cached = dates_[(bits ^ (bits >> 17) ^ (bits >> 31)) % dates_.size()];
    if (cached.text.empty() || cached.date != date) {
        cached.text.clear();
        text::appendDateTime(cached.text, date);
        cached.date = date;
    }
    buffer_ += cached.text;
}

void RawListing::appendFolder(int level, std::string_view name, double date)
{
    appendNumber(level);
    buffer_ += '\\';
    buffer_ += name;
    buffer_ += '*';
    appendDate(date);
    buffer_ += "\r\n";
    if (buffer_.size() >= kFlushSize)
        flush();
}

void RawListing::appendFile(std::string_view name, std::int64_t size, double date)
{
    buffer_ += name;
    buffer_ += '*';
    appendNumber(size);
    buffer_ += '*';
    appendDate(date);
    buffer_ += "\r\n";
    if (buffer_.size() >= kFlushSize)
        flush();
}

void RawListing::flush()
{
    if (fd_.isOpen() && ok_ && !posix::writeFully(fd_.get(), buffer_).ok())
        fail(); // nothing more is written: the listing is lost either way
    // The buffer is emptied even after a failure, so memory stays bounded while the walk goes on
    // writing into a lost listing.
    buffer_.clear();
}

void RawListing::close()
{
    if (!fd_.isOpen())
        return;
    flush();
    if (!fd_.close())
        fail();
}

bool finishListing(const std::filesystem::path& diskFolder, const std::vector<std::int64_t>& folderSizes)
{
    const auto rawPath = diskFolder / store::kUnfinishedListingName;
    const auto finalPath = diskFolder / store::kListingFileName;
    auto tempPath = finalPath;
    tempPath += store::kAtomicWriteSuffix;
    posix::UniqueFd in(::open(rawPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.isOpen())
        return false;
    posix::UniqueFd out(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!out.isOpen())
        return false;
    size_t folderIndex = 0;
    auto finishLine = [&](std::string_view line, std::string& to) {
        // Lines are whole "...\r\n" pieces; a folder line gets its size before the end.
        std::string_view body = line.substr(0, line.size() - 2);
        to += body;
        // A line counts as a folder line when it holds a backslash; folderIndex is raised before
        // it is read, so the first folder line takes folderSizes[1] and index 0 is never used.
        if (body.find('\\') != std::string_view::npos) {
            ++folderIndex;
            to += '*';
            to += std::to_string(folderIndex < folderSizes.size() ? folderSizes[folderIndex] : 0);
        }
        to += "\r\n";
    };

    bool ok = true;
    off_t written = 0;
    std::string pending, output;
    char chunk[256 * 1024];
    for (bool more = true; more;) {
        posix::IoResult got = posix::readFully(in.get(), chunk, sizeof chunk);
        if (!got.ok()) {
            ok = false;
            break;
        }
        more = got.bytes == sizeof chunk; // a shorter read met the end of the file
        pending.append(chunk, got.bytes);
        size_t start = 0;
        // Complete lines are finished here, and a trailing partial line stays in pending until a
        // later chunk brings its '\n'.
        for (size_t lf; (lf = pending.find('\n', start)) != std::string::npos; start = lf + 1)
            finishLine(std::string_view(pending).substr(start, lf + 1 - start), output);
        pending.erase(0, start);
        if (!posix::writeFully(out.get(), output).ok()) {
            ok = false;
            break;
        }
        // The disk starts writing each piece now, so the closing fsync has less to wait for.
        ::sync_file_range(out.get(), written, static_cast<off_t>(output.size()), SYNC_FILE_RANGE_WRITE);
        written += static_cast<off_t>(output.size());
        output.clear();
    }
    // The walk ends every line; a piece without an end would be a torn write.
    ok = ok && pending.empty() && ::fsync(out.get()) == 0;
    // Close runs even when ok is already false, so the descriptor is always released; its result
    // only adds to ok.
    ok = out.close() && ok;
    in.reset();
    // On any failure the temporary file is removed and the raw listing kept, so an existing final
    // listing stays untouched and the raw file still marks the scan as unfinished.
    if (!ok || ::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return false;
    }
    ::unlink(rawPath.c_str());
    return true;
}

} // namespace verolith::scan
