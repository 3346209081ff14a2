/*
 * Reads the EXIF block of a JPEG file into one shown value per tag-table row, then turns those
 * values into captioned text. findExifHeader scans the segments for the first APP1 segment and
 * checks its TIFF header. ExifWalk then follows the directory chain from the first directory,
 * descends into the EXIF, GPS and interoperability subdirectories, and formats each known tag
 * through the tag table. loadExif drops the whole result when the walk marks the data damaged, and
 * readExifInfo writes the stream only when loadExif returns values.
 */
#include "extract/exif_info.h"

#include "posix/read_only_file.h"
#include "text/byte_fields.h"
#include "text/fields.h"

#include <algorithm>
#include <set>

namespace verolith::extract {

// A field past the end of what was read gives nothing.
using namespace text::short_as_failure;

namespace {

// For these tags the 4-byte value field holds the offset of a nested directory, and readEntry
// walks that directory instead of showing a value.
constexpr std::uint16_t kExifDirectoryTag = 34665;
constexpr std::uint16_t kGpsDirectoryTag = 34853;
constexpr std::uint16_t kInteroperabilityDirectoryTag = 40965;
// The maker note is skipped outright, so its contents are never walked or shown.
constexpr std::uint16_t kMakerNoteTag = 37500;
// This is the largest accepted offset of a following directory; a larger one marks the whole block
// damaged, and loadExif then returns nothing.
constexpr std::uint32_t kLastNextDirectory = 65535;
// Byte-sized values longer than this are cut to their first 1024 bytes, though the file must still
// hold the full stated count.
constexpr std::size_t kValueBuffer = 1024;
// Real blocks nest three deep and hold a few hundred entries; hostile ones may chain
// thousands of directories of 65 535 entries each.
constexpr int kMaxNesting = 8;
// This limit counts entries over the whole walk, subdirectories included, not per directory.
constexpr long kMaxEntries = 100000;

// Holds the state of one walk over a TIFF structure: offsets read from the file are relative to
// tiff_, all nested calls share the visited set and the entry count, and values_ collects one
// shown string per tag row.
class ExifWalk {
public:
    ExifWalk(const posix::ReadOnlyFile& file, std::int64_t tiffHeader, bool bigEndian, char decimalSeparator)
        : file_(file), tiff_(tiffHeader), bigEndian_(bigEndian), separator_(decimalSeparator)
    {}

    // Walks a directory and the chain of directories after it. A read that fails ends
    // the walk of that directory; the values found so far stay.
    void walk(std::uint32_t offset, int nesting)
    {
        // The visited set stops a chain that loops back and also stops a second walk of a
        // subdirectory reached twice; directories nested deeper than kMaxNesting are not entered.
        while (nesting <= kMaxNesting && visited_.insert(offset).second) {
            std::int64_t at = tiff_ + offset;
            std::string bytes;
            if (!file_.readExactly(at, 2, bytes))
                return;
            // A directory is a 2-byte entry count, then 12-byte entries, then the 4-byte offset of
            // the next directory: with 3 entries at offset A, the entries sit at A+2, A+14 and
            // A+26, and the next offset at A+38.
            std::uint32_t count = number(bytes, 0, 2);
            for (std::uint32_t i = 0; i < count; ++i) {
                // Once the limit is passed, every later entry fails this check too, so the
                // enclosing walks also stop at their next entry.
                if (++entries_ > kMaxEntries || !file_.readExactly(at + 2 + 12 * std::int64_t(i), 12, bytes))
                    return;
                readEntry(bytes, nesting);
            }
            if (!file_.readExactly(at + 2 + 12 * std::int64_t(count), 4, bytes))
                return;
            std::uint32_t next = number(bytes, 0, 4);
            // Setting damaged_ here, even inside a nested directory, makes loadExif discard every
            // value found.
            if (next > kLastNextDirectory) {
                damaged_ = true;
                return;
            }
            // A next offset of zero ends the chain normally.
            if (next == 0)
                return;
            offset = next;
        }
    }

    bool damaged() const { return damaged_; }
    const ExifValues& values() const { return values_; }

private:
    // Reads an unsigned field in the block's byte order; callers only ask for fields inside bytes
    // they have read at full length.
    std::uint32_t number(std::string_view bytes, std::size_t at, unsigned size) const
    {
        return *unsignedAt(bytes, at, size, bigEndian_);
    }

    void readEntry(std::string_view entry, int nesting)
    {
        // Entry layout is tag, type, count, then a 4-byte field that holds the value itself when
        // it fits, or else the value's offset.
        auto tag = static_cast<std::uint16_t>(number(entry, 0, 2));
        auto type = static_cast<std::uint16_t>(number(entry, 2, 2));
        std::uint32_t count = number(entry, 4, 4);
        std::string_view field = entry.substr(8, 4);
        if (count == 0 || tag == kMakerNoteTag)
            return;
        if (tag == kExifDirectoryTag || tag == kGpsDirectoryTag || tag == kInteroperabilityDirectoryTag) {
            walk(number(field, 0, 4), nesting + 1);
            return;
        }
        auto row = exifTagRow(tag);
        if (!row)
            return;
        std::string shown = formatExifValue(*row, valueText(type, count, field), separator_);
        // A blank result leaves the row unset; a non-blank one replaces any value that an earlier
        // entry with the same tag gave.
        if (!text::trimBlanks(shown).empty())
            values_[*row] = std::move(shown);
    }

    // `size` bytes at the offset in the value field, when the file holds them.
    std::string bytesAtOffset(std::string_view field, std::uint64_t size, std::size_t keep) const
    {
        // Nothing is returned unless the file holds all `size` bytes at the offset, even when only
        // the first `keep` of them are read.
        std::int64_t at = tiff_ + number(field, 0, 4);
        std::string bytes;
        if (at + static_cast<std::int64_t>(size) > file_.size() || !file_.readExactly(at, keep, bytes))
            return {};
        return bytes;
    }

    // Turns a value into text by its type: byte types stay as text, 16- and 32-bit integers become
    // decimals of their first value only, and rationals become "numerator/denominator"; any other
    // type gives empty text.
    std::string valueText(std::uint16_t type, std::uint32_t count, std::string_view field) const
    {
        std::string text;
        switch (type) {
        case 1:
        case 2:
        case 7:
            // Up to four bytes lie in the field itself; a longer value, such as a six-byte string,
            // is read at its offset.
            text = count <= 4 ? std::string(field.substr(0, count))
                              : bytesAtOffset(field, count, std::min<std::size_t>(count, kValueBuffer));
            break;
        case 3: {
            // A 16-bit value fits in the field when count is 1 or 2; otherwise only the first
            // value at the offset is read.
            std::string value = count <= 2 ? std::string(field) : bytesAtOffset(field, 2, 2);
            if (value.size() >= 2)
                text = std::to_string(number(value, 0, 2));
            break;
        }
        case 4:
        case 9: {
            // Type 9 is read as signed, type 4 as unsigned.
            std::string value = count == 1 ? std::string(field) : bytesAtOffset(field, 4, 4);
            if (value.size() == 4)
                text = type == 4 ? std::to_string(number(value, 0, 4))
                                 : std::to_string(static_cast<std::int32_t>(number(value, 0, 4)));
            break;
        }
        case 5:
        case 10: {
            // An 8-byte rational never fits in the 4-byte field, so it is always read at its
            // offset; type 10 keeps the numerator's sign.
            std::string value = bytesAtOffset(field, 8, 8);
            if (value.size() == 8) {
                std::uint32_t numerator = number(value, 0, 4);
                text = (type == 10 ? std::to_string(static_cast<std::int32_t>(numerator)) : std::to_string(numerator))
                       + "/" + std::to_string(number(value, 4, 4));
            }
            break;
        }
        default: break;
        }
        // Text stops at the first NUL, so padding after a string is not shown.
        return text.substr(0, text.find('\0'));
    }

    const posix::ReadOnlyFile& file_;
    std::int64_t tiff_;
    bool bigEndian_;
    char separator_;
    ExifValues values_;
    std::set<std::uint32_t> visited_;
    long entries_ = 0;
    bool damaged_ = false;
};

// position is the file offset of the byte-order mark, from which every directory offset counts.
struct TiffHeader {
    std::int64_t position;
    bool bigEndian;
    std::uint32_t firstDirectory;
};

// The EXIF header of the first APP1 segment before the image data.
std::optional<TiffHeader> findExifHeader(const posix::ReadOnlyFile& file)
{
    std::string bytes;
    if (!file.readExactly(0, 2, bytes) || bytes != "\xFF\xD8")
        return std::nullopt;
    // Each segment starts with a marker byte pair, then a big-endian length that counts itself but
    // not the marker, hence the added 2.
    std::int64_t segment = 2;
    while (true) {
        // 0xFF, marker, big-endian length, then the first five bytes of the segment.
        if (!file.readExactly(segment, 9, bytes) || bytes[0] != '\xFF')
            return std::nullopt;
        if (bytes[1] == '\xE1')
            break;
        if (bytes[1] == '\xDA')
            return std::nullopt;
        segment += 2 + *be16At(bytes, 2);
    }
    // The 9 bytes read at `segment` are the marker, the length and "Exif\0"; the next 10 bytes are
    // a zero pad, the byte-order mark at segment+10, the number 42, and the first directory
    // offset.
    if (bytes.substr(4) != std::string_view("Exif\0", 5) || !file.readExactly(segment + 9, 10, bytes)
        || bytes[0] != '\0')
        return std::nullopt;
    std::string_view order = std::string_view(bytes).substr(1, 2);
    if (order != "II" && order != "MM")
        return std::nullopt;
    bool bigEndian = order == "MM";
    if (*unsignedAt(bytes, 3, 2, bigEndian) != 42)
        return std::nullopt;
    return TiffHeader{segment + 10, bigEndian, *unsignedAt(bytes, 5, 4, bigEndian)};
}

} // namespace

std::optional<ExifValues> loadExif(const std::filesystem::path& file, char decimalSeparator,
                                   const posix::FileOpener& open)
{
    posix::ReadOnlyFile in = posix::openReadOnly(file, open);
    if (!in.isOpen())
        return std::nullopt;
    auto header = findExifHeader(in);
    if (!header)
        return std::nullopt;
    ExifWalk walk(in, header->position, header->bigEndian, decimalSeparator);
    walk.walk(header->firstDirectory, 0);
    if (walk.damaged())
        return std::nullopt;
    return walk.values();
}

// Rows are visited in table order and blank values are skipped, so the lines follow the table and
// there may be none.
std::string saveExifText(const ExifValues& values)
{
    std::string out;
    for (std::size_t row = 0; row < kExifTagCount; ++row) {
        std::string_view value = text::trimBlanks(values[row]);
        if (!value.empty())
            text::appendLine(out, text::trimBlanks(exifCaption(row) + ": " + std::string(value)));
    }
    return out;
}

bool readExifInfo(const std::filesystem::path& file, std::string& stream, char decimalSeparator,
                  const posix::FileOpener& open)
{
    auto values = loadExif(file, decimalSeparator, open);
    if (!values)
        return false;
    // An empty text still counts as success, since the file had a valid header.
    stream = saveExifText(*values);
    return true;
}

} // namespace verolith::extract
