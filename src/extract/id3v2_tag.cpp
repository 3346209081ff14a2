/*
 * Reads an ID3v2.2, 2.3 or 2.4 tag and fills the ID3v1-style fields of a TMP3Info. readId3v2Fields
 * checks the header through id3v2TagSize and copies the body, undoing tag-wide unsynchronisation
 * where the version applies it there. It then skips any extended header and walks the frame
 * headers until it meets padding or a size that runs past the body. Each frame's data goes to
 * takeFrame, which picks the field by the version's frame ids. Text is decoded from its encoding
 * byte to a QString and then made into one bounded Windows-1251 line. The plainComment flag is
 * shared across the frames of one call.
 */
#include "extract/id3v2_tag.h"

#include "extract/mp3_genres.h"
#include "text/codepage.h"

#include <QString>
#include <QStringDecoder>

#include <charconv>
#include <string>

namespace verolith::extract {
namespace {

// Bits of the header's flag byte, byte 5.
constexpr std::uint8_t kUnsynchronisedTag = 0x80;
constexpr std::uint8_t kExtendedHeader = 0x40;
constexpr std::uint8_t kFooterPresent = 0x10;
// A field longer than this is cut: a description line, not a lyrics sheet.
constexpr std::size_t kMaxFieldBytes = 255;

// There is no range check: callers make sure that width bytes, at most 4, exist from `at`.
std::uint32_t bigEndian(std::string_view b, std::size_t at, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = value << 8 | static_cast<std::uint8_t>(b[at + i]);
    return value;
}

// Seven bits per byte; nothing when a byte has its top bit set.
std::optional<std::uint32_t> syncSafe(std::string_view b, std::size_t at)
{
    // Bytes 00 00 02 01 give 2 × 128 + 1 = 257. Callers make sure four bytes exist.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        auto byte = static_cast<std::uint8_t>(b[at + i]);
        if (byte & 0x80)
            return std::nullopt;
        value = value << 7 | byte;
    }
    return value;
}

// Undoes the unsynchronisation scheme: every 0xFF 0x00 pair stands for 0xFF.
std::string resynchronised(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        // A 0xFF as the last byte has no partner and is kept.
        if (bytes[i] == '\xFF' && i + 1 < bytes.size() && bytes[i + 1] == '\0')
            ++i;
    }
    return out;
}

// The bytes of a text in one of the four encodings, up to its terminator; `rest`
// gets what follows the terminator.
QString decodeText(std::uint8_t encoding, std::string_view bytes, std::string_view* rest = nullptr)
{
    // For encodings 1 and 2 (UTF-16) the terminator is a zero pair at an even offset, so a zero
    // byte inside a character does not end the text. An odd trailing byte is dropped.
    const bool wide = encoding == 1 || encoding == 2;
    std::size_t end = 0;
    if (wide) {
        while (end + 1 < bytes.size() && (bytes[end] != '\0' || bytes[end + 1] != '\0'))
            end += 2;
        end = std::min(end, bytes.size());
    } else {
        // find gives npos when there is no zero byte, and the min turns that into the whole view.
        end = std::min(bytes.find('\0'), bytes.size());
    }
    // When no terminator was found, rest becomes empty.
    if (rest) {
        const std::size_t terminator = wide ? 2 : 1;
        *rest = end + terminator <= bytes.size() ? bytes.substr(end + terminator) : std::string_view();
    }
    const std::string_view text = bytes.substr(0, end);
    switch (encoding) {
    // Encoding 0 is ISO-8859-1 and 3 is UTF-8.
    case 0: return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    case 3: return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    default: {
        // Encoding 1 starts with a byte order mark, which the decoder reads and drops;
        // 2 is big-endian without one.
        QStringDecoder decoder(encoding == 2 ? QStringConverter::Utf16BE : QStringConverter::Utf16);
        return decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    }
    }
}

// Catalogue text of a field: one line, Windows-1251, bounded.
std::string fieldText(const QString& text)
{
    // Control characters below 32, line breaks among them, become spaces so the field stays on one
    // line.
    QString line = text;
    for (QChar& c : line)
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    std::string out = text::toCp1251(line);
    // The cut is made in bytes after conversion. Windows-1251 has one byte per character, so no
    // character is split.
    if (out.size() > kMaxFieldBytes)
        out.resize(kMaxFieldBytes);
    return out;
}

std::string textFrame(std::string_view data)
{
    if (data.empty())
        return {};
    // The first byte is the encoding; an empty frame gives an empty field.
    return fieldText(decodeText(static_cast<std::uint8_t>(data[0]), data.substr(1)));
}

// A comment: encoding, language, a short description, then the text. The comment
// without a description is the one a player shows; others are taken only meanwhile.
std::optional<std::string> commentFrame(std::string_view data, bool& plain)
{
    // Four bytes are needed: the encoding byte and the three-byte language code. The description
    // starts after them.
    if (data.size() < 4)
        return std::nullopt;
    const auto encoding = static_cast<std::uint8_t>(data[0]);
    std::string_view text;
    // The description is decoded to learn whether it is empty; `text` receives the bytes after its
    // terminator.
    const QString description = decodeText(encoding, data.substr(4), &text);
    plain = description.isEmpty();
    return fieldText(decodeText(encoding, text));
}

std::int32_t genreNumber(const QString& text)
{
    // "(17)", "(17)Rock", "17" or a name.
    QString number = text.trimmed();
    // For "(17)Rock", indexOf gives 3 and mid(1, 2) gives "17".
    if (number.startsWith(QLatin1Char('(')))
        number = number.mid(1, number.indexOf(QLatin1Char(')')) - 1);
    bool isNumber = false;
    const int value = number.toInt(&isNumber);
    // A number outside 0 to 147 gives −1 without trying the names.
    if (isNumber)
        return value >= 0 && value <= kLastMp3Genre ? value : -1;
    // The whole trimmed text is compared with each name, ignoring case, so "rock" gives 17.
    const QString name = text.trimmed();
    for (std::int32_t genre = 0; genre <= kLastMp3Genre; ++genre) {
        const std::string_view known = mp3GenreName(genre);
        if (name.compare(QLatin1String(known.data(), static_cast<qsizetype>(known.size())), Qt::CaseInsensitive) == 0)
            return genre;
    }
    return -1;
}

// Leading blanks are skipped, and the digits before a "/" give the number, so "5/12" gives 5. A
// value above 255, no digits or an all-blank text give 0.
std::uint8_t trackNumber(std::string_view digits)
{
    std::size_t start = digits.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return 0;
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data() + start, digits.data() + digits.size(), value);
    return error == std::errc() && value <= 255 ? static_cast<std::uint8_t>(value) : 0;
}

struct FrameIds {
    std::string_view title, artist, album, year, recorded, comment, genre, track;
};

// Version 2.2 has no recording-time frame. Its empty id never equals a three-byte id that was
// read, so it never matches.
constexpr FrameIds kIds22{"TT2", "TP1", "TAL", "TYE", "", "COM", "TCO", "TRK"};
constexpr FrameIds kIds23{"TIT2", "TPE1", "TALB", "TYER", "TDRC", "COMM", "TCON", "TRCK"};

// Each field frame overwrites what an earlier frame of the same field set.
void takeFrame(std::string_view id, std::string_view data, const FrameIds& ids, TMP3Info& info, bool& plainComment)
{
    if (id == ids.title)
        info.Title = textFrame(data);
    else if (id == ids.artist)
        info.Artist = textFrame(data);
    else if (id == ids.album)
        info.Album = textFrame(data);
    else if (id == ids.year || id == ids.recorded)
        info.Year = textFrame(data).substr(0, 4);
    else if (id == ids.genre && !data.empty())
        info.Genre = genreNumber(decodeText(static_cast<std::uint8_t>(data[0]), data.substr(1)));
    else if (id == ids.track)
        info.Track = trackNumber(textFrame(data));
    else if (id == ids.comment && !plainComment) {
        // Until a comment without a description is taken, each comment frame overwrites the last;
        // after that, later comment frames are ignored.
        bool plain = false;
        if (auto comment = commentFrame(data, plain)) {
            info.Comment = *comment;
            plainComment = plain;
        }
    }
}

} // namespace

std::optional<std::int64_t> id3v2TagSize(std::string_view header)
{
    // The version and revision bytes, 3 and 4, must not be 0xFF.
    if (header.size() < kId3v2HeaderSize || header.substr(0, 3) != "ID3" || header[3] == '\xFF' || header[4] == '\xFF')
        return std::nullopt;
    auto body = syncSafe(header, 6);
    if (!body)
        return std::nullopt;
    // Only version 4 has a footer: ten more bytes after the body. Size bytes 00 00 02 01 without a
    // footer give 10 + 257 = 267.
    const bool footer = header[3] == 4 && (static_cast<std::uint8_t>(header[5]) & kFooterPresent);
    return static_cast<std::int64_t>(kId3v2HeaderSize) + *body + (footer ? 10 : 0);
}

bool readId3v2Fields(std::string_view tag, TMP3Info& info)
{
    // A passing header guarantees at least ten bytes, so tag[3], tag[5] and syncSafe below stay in
    // range.
    if (!id3v2TagSize(tag))
        return false;
    const int major = tag[3];
    if (major < 2 || major > 4)
        return false;
    const auto flags = static_cast<std::uint8_t>(tag[5]);
    // The stated size is clamped to the bytes actually given, since the tag may be cut short.
    const std::size_t bodySize = std::min<std::size_t>(*syncSafe(tag, 6), tag.size() - kId3v2HeaderSize);
    // The body is copied because resynchronising may shrink it.
    std::string body(tag.substr(kId3v2HeaderSize, bodySize));
    // Version 2.4 marks unsynchronisation per frame; earlier versions for the whole tag.
    if ((flags & kUnsynchronisedTag) && major < 4)
        body = resynchronised(body);

    std::size_t at = 0;
    if ((flags & kExtendedHeader) && major >= 3 && body.size() >= 4) {
        // 2.3 counts the extended header's size without its own four bytes; 2.4 with.
        const std::uint32_t size = major == 3 ? bigEndian(body, 0, 4) + 4 : syncSafe(body, 0).value_or(0xFFFFFFFF);
        at = size;
    }
    const FrameIds& ids = major == 2 ? kIds22 : kIds23;
    const std::size_t idSize = major == 2 ? 3 : 4;
    const std::size_t headerSize = major == 2 ? 6 : 10;
    bool plainComment = false;
    // A zero byte where an id should start is padding, which ends the frames.
    while (at + headerSize <= body.size() && body[at] != '\0') {
        const std::string_view id = std::string_view(body).substr(at, idSize);
        std::uint32_t size = 0;
        if (major == 2)
            size = bigEndian(body, at + 3, 3);
        else if (major == 3)
            size = bigEndian(body, at + 4, 4);
        else if (auto safe = syncSafe(body, at + 4))
            size = *safe;
        else
            break;
        // Since at + headerSize ≤ size holds here, this subtraction cannot wrap.
        if (size > body.size() - at - headerSize)
            break;
        std::string_view data = std::string_view(body).substr(at + headerSize, size);
        at += headerSize + size;
        // After the step, at − size − 1 is the last byte of the frame header, which is the second
        // flag byte in 2.3 and 2.4.
        const auto formatFlags = major == 2 ? std::uint8_t(0) : static_cast<std::uint8_t>(body[at - size - 1]);
        // Compressed or encrypted frames are passed over; grouping and length bytes
        // are stepped over where the version puts them in front of the data.
        const bool compressedOrEncrypted = major == 3 ? (formatFlags & 0xC0) != 0 : (formatFlags & 0x0C) != 0;
        if (compressedOrEncrypted)
            continue;
        // resynced owns the bytes that data points at after resynchronising, so it must live until
        // takeFrame returns.
        std::string resynced;
        // In 2.3, flag 0x20 puts one grouping byte in front of the data.
        if (major == 3 && (formatFlags & 0x20) && !data.empty())
            data.remove_prefix(1);
        if (major == 4) {
            // In 2.4, 0x40 puts one grouping byte in front, and 0x01 puts a four-byte data length
            // there.
            if ((formatFlags & 0x40) && !data.empty())
                data.remove_prefix(1);
            if ((formatFlags & 0x01))
                data.remove_prefix(std::min<std::size_t>(4, data.size()));
            // In 2.4 the tag-wide flag is applied here, frame by frame, because the body copy was
            // left as it was.
            if ((formatFlags & 0x02) || (flags & kUnsynchronisedTag)) {
                resynced = resynchronised(data);
                data = resynced;
            }
        }
        takeFrame(id, data, ids, info, plainComment);
    }
    // True even when no frame gave a field.
    return true;
}

} // namespace verolith::extract
