/*
 * Implements the container entry format over raw file descriptors. ContainerFile reads bounded
 * byte ranges, and readHeader and EntryWalker step from entry to entry. Every append goes through
 * appendTo, which stats the current length, writes the entry there through writeEntryAt and cuts
 * the file back on failure. Rewrites copy the kept byte ranges into a separate file, which is
 * flushed and then renamed over the old one.
 */
#include "store/container_entry.h"

#include "posix/full_io.h"
#include "posix/unique_fd.h"
#include "store/file_io.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace verolith::store {
namespace fs = std::filesystem;

namespace {

std::optional<std::int64_t> appendTo(const fs::path& container, std::string_view name, std::int64_t size,
                                     std::int64_t maxEnd, const PieceSource& source)
{
    // The size field is a signed 32-bit value, so a size below zero or above INT32_MAX cannot be
    // stored.
    if (name.size() > kMaxEntryName || size < 0 || size > INT32_MAX)
        return std::nullopt;
    posix::UniqueFd fd(::open(container.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.isOpen())
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return std::nullopt;
    std::int64_t at = st.st_size;
    // An entry starting at `at` ends at at + 1 + name length + 4 + size. For example, name "5.TXT"
    // with 100 data bytes at 1000 ends at 1110 and is refused when maxEnd is below that.
    if (at > maxEnd - static_cast<std::int64_t>(name.size()) - 5 - size)
        return std::nullopt;
    if (!writeEntryAt(fd.get(), at, name, size, source))
        return std::nullopt;
    if (!fd.close()) {
        // The data may not have reached the file; do not leave a tail that claims it.
        if (::truncate(container.c_str(), at) != 0) {
            // Nothing more can be done; the walk treats a short tail as damage.
        }
        return std::nullopt;
    }
    return at;
}

} // namespace

std::int32_t readLe32(const char* bytes)
{
    std::uint32_t v = 0;
    // Bytes are taken from the last to the first, so bytes[0] ends up lowest: {0x10, 0x27, 0, 0}
    // gives 10000.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[i]);
    return static_cast<std::int32_t>(v);
}

void appendLe32(std::string& out, std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::int32_t entryKey(std::string_view name)
{
    std::size_t digits = 0;
    std::int64_t value = 0;
    // "12abc" gives 12; "abc" and "123" give -1; a run of digits gives -1 as soon as its value
    // passes INT32_MAX.
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') {
        value = value * 10 + (name[digits] - '0');
        if (value > INT32_MAX)
            return -1;
        ++digits;
    }
    if (digits == 0 || digits == name.size())
        return -1;
    return static_cast<std::int32_t>(value);
}

ContainerFile::ContainerFile(const fs::path& path)
{
    posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    // A missing or non-regular file leaves the object closed with size 0, so every read on it
    // fails.
    if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    fd_ = std::move(fd);
    size_ = st.st_size;
}

bool ContainerFile::readAt(std::int64_t offset, char* out, std::size_t n) const
{
    if (!fd_.isOpen() || offset < 0 || offset > size_ || static_cast<std::int64_t>(n) > size_ - offset)
        return false;
    return posix::preadFully(fd_.get(), out, n, offset).complete(n);
}

std::optional<EntryHeader> ContainerFile::readHeader(std::int64_t start) const
{
    // The buffer holds one length byte, up to 255 name bytes and the 4-byte size field. The length
    // byte is read first to learn how much follows.
    char buf[1 + kMaxEntryName + 4];
    if (!readAt(start, buf, 1))
        return std::nullopt;
    std::size_t len = static_cast<unsigned char>(buf[0]);
    if (!readAt(start + 1, buf + 1, len + 4))
        return std::nullopt;
    EntryHeader h;
    h.name.assign(buf + 1, len);
    h.size = readLe32(buf + 1 + len);
    h.start = start;
    h.dataOffset = start + 1 + static_cast<std::int64_t>(len) + 4;
    return h;
}

bool ContainerFile::readData(std::int64_t offset, std::int64_t size, std::string& out) const
{
    out.clear();
    if (size < 0 || offset < 0 || offset > size_ || size > size_ - offset)
        return false;
    out.resize(static_cast<std::size_t>(size));
    for (std::int64_t done = 0; done < size;) {
        // For example, 70000 bytes are read as 32000, 32000 and 6000.
        auto piece = static_cast<std::size_t>(std::min<std::int64_t>(kCopyPiece, size - done));
        if (!readAt(offset + done, out.data() + done, piece)) {
            out.clear();
            return false;
        }
        done += static_cast<std::int64_t>(piece);
    }
    return true;
}

bool EntryWalker::next(EntryHeader& header)
{
    // Once damaged, the walker stays stopped and every later call returns false.
    if (damaged_ || pos_ >= file_.size())
        return false;
    auto h = file_.readHeader(pos_);
    if (!h || !h->fits(file_.size())) {
        damaged_ = true;
        return false;
    }
    header = std::move(*h);
    pos_ = header.end();
    return true;
}

std::string encodeEntryHeader(std::string_view name, std::int64_t size)
{
    if (name.size() > kMaxEntryName || size < 0 || size > INT32_MAX)
        return {};
    std::string out;
    out.reserve(name.size() + 5);
    out.push_back(static_cast<char>(name.size()));
    out.append(name);
    appendLe32(out, static_cast<std::int32_t>(size));
    return out;
}

bool writeEntryAt(int fd, std::int64_t at, std::string_view name, std::int64_t size, const PieceSource& source)
{
    std::string head = encodeEntryHeader(name, size);
    if (head.empty())
        return false;
    bool ok = posix::pwriteFully(fd, head, at).ok();
    std::int64_t pos = at + static_cast<std::int64_t>(head.size());
    std::string piece;
    for (std::int64_t done = 0; ok && done < size;) {
        auto n = static_cast<std::size_t>(std::min<std::int64_t>(kCopyPiece, size - done));
        piece.resize(n);
        ok = source(piece.data(), n) && posix::pwriteFully(fd, piece.data(), n, pos).ok();
        pos += static_cast<std::int64_t>(n);
        done += static_cast<std::int64_t>(n);
    }
    // Cutting back to `at` removes whatever part of the entry had already reached the file.
    if (!ok && ::ftruncate(fd, at) != 0) {
        // The cut failed too; the walk will stop at the damaged tail.
    }
    return ok;
}

std::optional<std::int64_t> appendEntry(const fs::path& container, std::string_view name, std::string_view data,
                                        std::int64_t maxEnd)
{
    std::size_t taken = 0;
    // The source hands out consecutive slices of data, and writeEntryAt asks for exactly size
    // bytes in total, so taken never runs past the end.
    return appendTo(container, name, static_cast<std::int64_t>(data.size()), maxEnd, [&](char* out, std::size_t n) {
        std::memcpy(out, data.data() + taken, n);
        taken += n;
        return true;
    });
}

std::optional<std::int64_t> appendEntryFromFile(const fs::path& container, std::string_view name,
                                                const fs::path& source, std::int64_t maxEnd)
{
    ContainerFile in(source);
    if (!in.isOpen())
        return std::nullopt;
    std::int64_t offset = 0;
    // The size is fixed when the source is opened, and pieces are read in order from offset 0.
    return appendTo(container, name, in.size(), maxEnd, [&](char* out, std::size_t n) {
        bool ok = in.readAt(offset, out, n);
        offset += static_cast<std::int64_t>(n);
        return ok;
    });
}

bool writeContainerWithout(const fs::path& source, const fs::path& target, std::span<const ByteRange> drop,
                           std::string_view header, std::string_view tail)
{
    ContainerFile in(source);
    if (!in.isOpen())
        return false;
    for (std::size_t i = 0; i < drop.size(); ++i) {
        const ByteRange& r = drop[i];
        // Each range must start at or after the end of the one before it. The first must start at
        // or after the header's length, because the header replaces the source's first bytes
        // rather than being inserted before them.
        std::int64_t floor = i == 0 ? static_cast<std::int64_t>(header.size()) : drop[i - 1].start + drop[i - 1].length;
        if (r.start < floor || r.length < 0 || r.length > in.size() - r.start)
            return false;
    }
    if (static_cast<std::int64_t>(header.size()) > in.size())
        return false;

    posix::UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!out.isOpen())
        return false;
    bool ok = posix::pwriteFully(out.get(), header, 0).ok();
    std::int64_t written = static_cast<std::int64_t>(header.size());
    std::string piece;
    auto copy = [&](std::int64_t from, std::int64_t to) {
        while (ok && from < to) {
            auto n = static_cast<std::size_t>(std::min<std::int64_t>(kCopyPiece, to - from));
            piece.resize(n);
            ok = in.readAt(from, piece.data(), n) && posix::pwriteFully(out.get(), piece.data(), n, written).ok();
            from += static_cast<std::int64_t>(n);
            written += static_cast<std::int64_t>(n);
        }
    };
    // Example: a 100-byte source, a 4-byte header and a drop of {10, 20} give the header, then
    // source bytes 4 to 10 and 30 to 100. That is 80 bytes, followed by the tail.
    std::int64_t kept = static_cast<std::int64_t>(header.size());
    for (const ByteRange& r : drop) {
        copy(kept, r.start);
        kept = r.start + r.length;
    }
    copy(kept, in.size());
    for (std::size_t done = 0; ok && done < tail.size(); done += kCopyPiece) {
        std::size_t n = std::min(kCopyPiece, tail.size() - done);
        ok = posix::pwriteFully(out.get(), tail.substr(done, n), written).ok();
        written += static_cast<std::int64_t>(n);
    }
    // The data is synced to disk before any rename can make it the container, and a partial target
    // is unlinked on failure.
    ok = ok && ::fsync(out.get()) == 0;
    ok = out.close() && ok;
    if (!ok)
        ::unlink(target.c_str());
    return ok;
}

bool rewriteContainerWithout(const fs::path& container, std::span<const ByteRange> drop, std::string_view header,
                             std::string_view tail)
{
    fs::path temp = container;
    temp += kAtomicWriteSuffix;
    if (!writeContainerWithout(container, temp, drop, header, tail))
        return false;
    // The rename replaces the old container in one step; when it fails, the temporary file is
    // removed.
    if (::rename(temp.c_str(), container.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    fs::path folder = container.parent_path();
    // The folder is synced so that the rename itself survives a crash; an empty parent means the
    // current folder.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace verolith::store
