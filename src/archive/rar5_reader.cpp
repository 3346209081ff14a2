// The RAR 5 block walk. Blocks: CRC32, header size (vint), then the header of that
// size (type, flags, optional extra area and data sizes, type fields), then the data.

#include "archive/rar_reader.h"

#include "archive/member_name.h"
#include "text/byte_fields.h"
#include "text/datetime.h"

#include <string>

namespace verolith::archive {

// Short headers read as zero-filled, as the readers have always taken them.
using namespace text::short_as_zeros;

namespace {

constexpr std::uint64_t kFileHeader = 2;
constexpr std::uint64_t kEncryptionHeader = 4;
constexpr std::uint64_t kEndHeader = 5;
// Flags of the common header: whether an extra-area size and a data size follow the flags.
constexpr std::uint64_t kHasExtra = 0x1;
constexpr std::uint64_t kHasData = 0x2;
// Bits of the file header's own flags field.
constexpr std::uint64_t kFileIsDirectory = 0x1;
constexpr std::uint64_t kFileHasTime = 0x2;
constexpr std::uint64_t kFileHasCrc = 0x4;
// The type of the extra-area record holding times, and its flag bits.
constexpr std::uint64_t kTimeRecord = 3;
constexpr std::uint64_t kTimeIsUnix = 0x1;
constexpr std::uint64_t kTimeHasModification = 0x2;
// The format caps a header at 2 MiB.
constexpr std::uint64_t kMaxHeader = 2u << 20;
constexpr std::uint32_t kDirectoryAttribute = 16;
constexpr std::uint32_t kArchiveAttribute = 32;
// Seconds between 1601-01-01 (Windows file times) and 1970-01-01.
constexpr std::int64_t kFileTimeEpoch = 11644473600;

// Reads the fields of a header in order; any read past its end marks it broken.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

    // Reads a variable-length integer with seven bits per byte, lowest first; a set high bit means
    // another byte follows. For example, bytes 0x81 0x01 give 1 + (1 << 7) = 129. Running out of
    // bytes, or a tenth byte that still continues, marks the reader broken and yields 0.
    std::uint64_t vint()
    {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= bytes_.size())
                break;
            auto byte = static_cast<unsigned char>(bytes_[at_++]);
            value |= std::uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return value;
        }
        broken_ = true;
        return 0;
    }
    std::uint64_t fixed(size_t width)
    {
        // at_ never passes the size, so this subtraction cannot wrap; a short field also moves to
        // the end, so every later read fails too.
        if (bytes_.size() - at_ < width) {
            broken_ = true;
            at_ = bytes_.size();
            return 0;
        }
        std::uint64_t value = unsignedAt(bytes_, at_, static_cast<unsigned>(width));
        at_ += width;
        return value;
    }
    std::string_view take(std::uint64_t count)
    {
        if (count > bytes_.size() - at_) {
            broken_ = true;
            at_ = bytes_.size();
            return {};
        }
        std::string_view part = bytes_.substr(at_, static_cast<size_t>(count));
        at_ += static_cast<size_t>(count);
        return part;
    }
    size_t position() const { return at_; }
    bool broken() const { return broken_; }

private:
    std::string_view bytes_;
    size_t at_ = 0;
    bool broken_ = false;
};

// The modification time of the extra area's time record, if it has one.
std::optional<double> extraModificationTime(std::string_view extra)
{
    // The extra area is a run of records; each is a vint size, then that many bytes starting with
    // a vint type. Records of other types are skipped.
    FieldReader records(extra);
    while (records.position() < extra.size() && !records.broken()) {
        std::uint64_t size = records.vint();
        FieldReader record(records.take(size));
        // When a size runs past the area, records is broken and the loop ends on this continue.
        if (records.broken() || record.vint() != kTimeRecord)
            continue;
        std::uint64_t flags = record.vint();
        // Only the first time record is looked at; if it has no modification time, the answer is
        // none.
        if (!(flags & kTimeHasModification))
            return std::nullopt;
        if (flags & kTimeIsUnix) {
            auto seconds = static_cast<std::int64_t>(record.fixed(4));
            return record.broken() ? std::nullopt : std::optional<double>(unixTimeOrNow(seconds));
        }
        std::uint64_t fileTime = record.fixed(8);
        if (record.broken())
            return std::nullopt;
        // Windows times count 100 ns units from 1601. For example, 116444736000000000 / 10000000 =
        // 11644473600 s, and subtracting the epoch gap gives 0, the Unix epoch.
        return unixTimeOrNow(static_cast<std::int64_t>(fileTime / 10000000) - kFileTimeEpoch);
    }
    return std::nullopt;
}

// A file header's fields after the common ones; false when it is broken.
bool readFileFields(FieldReader& fields, std::string_view extra, TArcInfoItem& item)
{
    // Fields are read in the format's order, and each may be zero after a broken read; the single
    // broken check below covers them all.
    const std::uint64_t fileFlags = fields.vint();
    // The top bit is masked so the size stays non-negative as a signed value.
    item.UnpSize = static_cast<std::int64_t>(fields.vint() & 0x7FFFFFFFFFFFFFFF);
    const std::uint64_t attributes = fields.vint();
    std::optional<double> time;
    if (fileFlags & kFileHasTime)
        time = unixTimeOrNow(static_cast<std::int64_t>(fields.fixed(4)));
    if (fileFlags & kFileHasCrc)
        item.FileCRC = static_cast<std::int32_t>(fields.fixed(4));
    const std::uint64_t compression = fields.vint();
    item.HostOS = static_cast<std::uint8_t>(fields.vint());
    std::string_view name = fields.take(fields.vint());
    if (fields.broken())
        return false;

    // The low six bits of the compression field are the version, and bits 7 to 9 are the method.
    item.UnpVer = static_cast<std::uint8_t>(compression & 0x3F);
    item.Method = static_cast<std::uint8_t>((compression >> 7) & 0x7);
    const bool directory = (fileFlags & kFileIsDirectory) != 0;
    // Attributes are kept as stored only for host 0; other hosts get the directory or archive
    // attribute from the directory flag.
    item.FileAttr = item.HostOS == 0 ? static_cast<std::uint32_t>(attributes)
                                     : (directory ? kDirectoryAttribute : kArchiveAttribute);
    // The header's own time wins, then the extra area's record, then the current date and time.
    if (!time)
        time = extraModificationTime(extra);
    item.FileTime = time ? *time : text::currentDateTime();
    // Names are UTF-8 with "/" between folders; shown with "\" as the older format.
    item.FileName = memberPathToCatalogue(name, NameCharset::Utf8, false, '\\');
    if (directory)
        item.FileName += '\\';
    return true;
}

} // namespace

bool readRar5Items(ArchiveFile& file, std::int64_t markerOffset, ArchiveMembers& members)
{
    // Blocks start right after the 8-byte marker.
    std::int64_t position = markerOffset + 8;
    while (true) {
        // Landing exactly on the end is a clean finish; landing beyond it means the last block's
        // data was cut short.
        if (position >= file.size())
            return position == file.size();
        // Reads the four CRC bytes and at most three size bytes; a size whose vint runs longer
        // reads as broken.
        std::string prefix = file.readString(position, 4 + 3);
        FieldReader sizeField(std::string_view(prefix).substr(std::min<size_t>(4, prefix.size())));
        const std::uint64_t headerSize = sizeField.vint();
        if (sizeField.broken() || headerSize == 0 || headerSize > kMaxHeader)
            return false;
        // The header starts after the CRC and however many bytes the size vint took.
        const std::int64_t headerAt = position + 4 + static_cast<std::int64_t>(sizeField.position());
        std::string header = file.readString(headerAt, static_cast<size_t>(headerSize));
        if (header.size() < headerSize)
            return false;

        FieldReader fields(header);
        const std::uint64_t type = fields.vint();
        const std::uint64_t flags = fields.vint();
        const std::uint64_t extraSize = (flags & kHasExtra) ? fields.vint() : 0;
        const std::uint64_t dataSize = (flags & kHasData) ? fields.vint() : 0;
        // An extra area larger than the whole header would make the substr below start before the
        // header.
        if (fields.broken() || extraSize > header.size())
            return false;
        // The bytes left after this header; the header was read whole, so this is not negative.
        const std::uint64_t room = static_cast<std::uint64_t>(file.size() - headerAt) - headerSize;
        // The data size is capped at one past the room, so a block claiming more data lands past
        // the end and the next turn returns false. For example, with a 100-byte file, headerAt 10
        // and headerSize 20, room is 70: dataSize 70 gives next 100, a clean end, while dataSize
        // 500 gives 101, damage.
        const std::int64_t next =
            headerAt + static_cast<std::int64_t>(headerSize) + static_cast<std::int64_t>(std::min(dataSize, room + 1));

        if (type == kEndHeader)
            return true;
        if (type == kEncryptionHeader)
            return false; // encrypted headers cannot be listed without the password
        if (type == kFileHeader) {
            TArcInfoItem item;
            // Keeps the low 16 bits of the 32-bit CRC.
            item.HeadCRC = static_cast<std::uint16_t>(u32At(prefix, 0));
            item.HeadType = static_cast<std::uint8_t>(type);
            item.Flags = static_cast<std::uint16_t>(flags);
            item.HeadSize = static_cast<std::uint16_t>(headerSize);
            // The packed size is capped at the bytes actually present in the file.
            item.PackSize = static_cast<std::int64_t>(std::min(dataSize, room));
            // The extra area is the header's last extraSize bytes.
            std::string_view extra = std::string_view(header).substr(header.size() - extraSize);
            if (!readFileFields(fields, extra, item))
                return false;
            // An empty name stops the walk, and the walk is reported as a success.
            if (item.FileName.empty())
                return true;
            members.push_back(std::move(item));
        }
        position = next;
    }
}

} // namespace verolith::archive
