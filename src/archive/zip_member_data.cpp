/*
 * Copies one member's data to a descriptor, raw for stored members and through a raw-deflate zlib
 * stream for deflated ones. Both paths feed a Sink that enforces the byte budget, keeps a running
 * CRC-32 and records whether a write failed or the budget ran out. The CRC is compared only when
 * the whole member went through; any other method is Unsupported.
 */
#include "archive/zip_member_data.h"

#include "posix/full_io.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace verolith::archive {
namespace {

constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint8_t kStored = 0;
constexpr std::uint8_t kDeflated = 8;
constexpr size_t kChunk = 64 * 1024;

// Output side: the budget, the running checksum and the count of bytes kept.
class Sink {
public:
    // A negative budget counts as zero.
    Sink(int fd, std::int64_t maxBytes) : fd_(fd), left_(std::max<std::int64_t>(maxBytes, 0)) {}

    // False when the budget is spent (truncated is then set) or the write failed.
    bool take(const unsigned char* data, size_t size)
    {
        // With 100 bytes of budget left and a 64 KiB chunk, 100 bytes are written, truncated is
        // set and false comes back.
        const size_t kept = static_cast<size_t>(std::min<std::int64_t>(left_, static_cast<std::int64_t>(size)));
        if (kept > 0 && !posix::writeFully(fd_, data, kept).ok()) {
            writeFailed_ = true;
            return false;
        }
        // The CRC covers only bytes kept; a truncated copy never reaches finish, so a partial CRC
        // is never compared.
        crc_ = ::crc32(crc_, data, static_cast<uInt>(kept));
        left_ -= static_cast<std::int64_t>(kept);
        if (kept < size) {
            truncated_ = true;
            return false;
        }
        return true;
    }

    DataCopy finish(std::uint32_t expectedCrc) const
    {
        return crc_ == expectedCrc ? DataCopy::Complete : DataCopy::CrcFailed;
    }
    bool truncated() const { return truncated_; }
    bool writeFailed() const { return writeFailed_; }

private:
    int fd_;
    std::int64_t left_;
    uLong crc_ = ::crc32(0, nullptr, 0);
    bool truncated_ = false;
    bool writeFailed_ = false;
};

DataCopy stopped(const Sink& sink) { return sink.writeFailed() ? DataCopy::WriteFailed : DataCopy::Truncated; }

DataCopy copyStored(ArchiveFile& file, const TArcInfoItem& member, Sink& sink)
{
    std::vector<unsigned char> buffer(kChunk);
    std::int64_t at = member.DataOffset;
    std::int64_t left = member.PackSize;
    while (left > 0) {
        const size_t want = static_cast<size_t>(std::min<std::int64_t>(left, kChunk));
        const size_t got = file.readAt(at, buffer.data(), want);
        // A short read means the file holds less than the recorded packed size.
        if (got < want)
            return DataCopy::ReadFailed;
        if (!sink.take(buffer.data(), got))
            return stopped(sink);
        at += static_cast<std::int64_t>(got);
        left -= static_cast<std::int64_t>(got);
    }
    return sink.finish(static_cast<std::uint32_t>(member.FileCRC));
}

DataCopy copyDeflated(ArchiveFile& file, const TArcInfoItem& member, Sink& sink)
{
    z_stream stream{};
    // Negative window bits select raw deflate without a zlib header, the form ZIP stores.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return DataCopy::ReadFailed;
    std::vector<unsigned char> input(kChunk), output(kChunk);
    std::int64_t at = member.DataOffset;
    std::int64_t left = member.PackSize;
    // Any exit other than stream end or a sink stop keeps ReadFailed: input ran out, a read
    // returned nothing, or inflate reported an error.
    DataCopy result = DataCopy::ReadFailed;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            if (left <= 0)
                break; // the compressed data ended before the stream did
            const size_t want = static_cast<size_t>(std::min<std::int64_t>(left, kChunk));
            const size_t got = file.readAt(at, input.data(), want);
            if (got == 0)
                break;
            at += static_cast<std::int64_t>(got);
            left -= static_cast<std::int64_t>(got);
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(got);
        }
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        // Only the bytes inflate actually produced are passed on: the buffer size minus what is
        // left unused.
        if (!sink.take(output.data(), output.size() - stream.avail_out)) {
            result = stopped(sink);
            // A non-end status keeps the CRC check below from running after a stop.
            status = Z_ERRNO;
            break;
        }
    }
    if (status == Z_STREAM_END)
        result = sink.finish(static_cast<std::uint32_t>(member.FileCRC));
    // Reached on every path after a successful init, so the stream is always released.
    inflateEnd(&stream);
    return result;
}

} // namespace

bool isEncryptedZipMember(const TArcInfoItem& member) { return (member.Flags & kEncryptedFlag) != 0; }

DataCopy copyZipMemberData(ArchiveFile& file, const TArcInfoItem& member, int fd, std::int64_t maxBytes)
{
    Sink sink(fd, maxBytes);
    switch (member.Method) {
    case kStored: return copyStored(file, member, sink);
    case kDeflated: return copyDeflated(file, member, sink);
    default: return DataCopy::Unsupported;
    }
}

} // namespace verolith::archive
