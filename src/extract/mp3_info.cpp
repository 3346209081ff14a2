#include "extract/mp3_info.h"

#include "extract/duration_text.h"
#include "extract/id3v2_tag.h"
#include "extract/mp3_genres.h"
#include "posix/read_only_file.h"
#include "text/codepage.h"
#include "text/fields.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace verolith::extract {

namespace {

constexpr std::size_t kTagSize = 128;
constexpr std::size_t kFrameSearchBytes = 8096;
// The longest frame (MPEG 2 Layer II at 160 kbit/s and 8 000 Hz, padded): a frame
// found near the end of the searched bytes still has its successor read.
constexpr std::size_t kMaxFrameBytes = 2881;
// The part of an ID3v2 tag read for its text frames; pictures may make it far larger.
constexpr std::size_t kMaxId3v2Bytes = 256 * 1024;

// A tag field: the bytes of the range up to its first zero byte.
std::string tagField(std::string_view tag, std::size_t first, std::size_t length)
{
    std::string_view field = tag.substr(first, length);
    return std::string(field.substr(0, field.find('\0')));
}

bool readTag(std::string_view tag, TMP3Info& info)
{
    if (tag.size() != kTagSize || tag.substr(0, 3) != "TAG")
        return false;
    info.Title = tagField(tag, 3, 30);
    info.Artist = tagField(tag, 33, 30);
    info.Album = tagField(tag, 63, 30);
    info.Year = tagField(tag, 93, 4);
    info.Comment = tagField(tag, 97, 28);
    auto byte125 = static_cast<std::uint8_t>(tag[125]);
    if (byte125 != 0)
        info.Comment += static_cast<char>(byte125); // version 1.0: the comment's 29th byte
    else
        info.Track = static_cast<std::uint8_t>(tag[126]);
    auto genre = static_cast<std::uint8_t>(tag[127]);
    info.Genre = genre <= kLastMp3Genre ? genre : -1;
    return true;
}

// kbit/s by [MPEG 1 or not][layer bits 1 to 3][index 1 to 14].
constexpr std::uint16_t kBitRates[2][4][15] = {
    {
        {},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // 2 / 2.5 Layer III
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // 2 / 2.5 Layer II
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}, // 2 / 2.5 Layer I
    },
    {
        {},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // 1 Layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // 1 Layer II
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // 1 Layer I
    },
};

// Hz by [sample-rate index][MPEG 1, 2, 2.5].
constexpr std::uint16_t kSampleRates[3][3] = {{44100, 22050, 11025}, {48000, 24000, 12000}, {32000, 16000, 8000}};

bool isAcceptedFrameHeader(std::string_view head, std::size_t p)
{
    if (p + 5 >= head.size())
        return false;
    auto b0 = static_cast<std::uint8_t>(head[p]);
    auto b1 = static_cast<std::uint8_t>(head[p + 1]);
    auto b2 = static_cast<std::uint8_t>(head[p + 2]);
    return b0 == 0xFF && (b1 & 0xE0) == 0xE0 && ((b1 >> 1) & 3) != 0 && ((b1 >> 3) & 3) != 1 && (b2 >> 4) != 0
           && (b2 >> 4) != 15 && ((b2 >> 2) & 3) != 3;
}

void readFrameHeader(std::string_view head, std::size_t p, TMP3Info& info)
{
    auto b1 = static_cast<std::uint8_t>(head[p + 1]);
    auto b2 = static_cast<std::uint8_t>(head[p + 2]);
    auto b3 = static_cast<std::uint8_t>(head[p + 3]);
    info.Version = (b1 >> 3) & 3;
    info.Layer = (b1 >> 1) & 3;
    info.Protection = b1 & 1;
    info.BitRate = kBitRates[info.Version == 3 ? 1 : 0][info.Layer][b2 >> 4];
    int versionColumn = info.Version == 3 ? 0 : info.Version == 2 ? 1 : 2;
    info.SampleRate = kSampleRates[(b2 >> 2) & 3][versionColumn];
    info.ChannelMode = b3 >> 6;
    info.CopyrightFlag = (b3 >> 3) & 1;
    info.MediumFlag = (b3 >> 2) & 1;
}

std::int64_t samplesPerFrame(const TMP3Info& frame)
{
    if (frame.Layer == 3)
        return 384;
    return frame.Layer == 1 && frame.Version != 3 ? 576 : 1152;
}

// Bytes from this header to the next one.
std::size_t frameLength(std::string_view head, std::size_t p, const TMP3Info& frame)
{
    const std::int64_t padding = (static_cast<std::uint8_t>(head[p + 2]) >> 1) & 1;
    const std::int64_t bitsPerSecond = std::int64_t{frame.BitRate} * 1000;
    if (frame.Layer == 3) // Layer I counts in slots of four bytes
        return static_cast<std::size_t>((12 * bitsPerSecond / frame.SampleRate + padding) * 4);
    return static_cast<std::size_t>(samplesPerFrame(frame) / 8 * bitsPerSecond / frame.SampleRate + padding);
}

// The next frame header must lie where this one says its frame ends, of the same
// version, layer and sample rate: a false sync inside other data rarely manages
// that. A frame that ends the file (or meets the ID3v1 tag) needs no successor.
bool isFollowedByFrame(std::string_view head, std::size_t p, const TMP3Info& frame, bool headReachesEnd)
{
    const std::size_t next = p + frameLength(head, p, frame);
    if (next > head.size())
        return false; // a frame that claims more than the file holds is no frame
    if (headReachesEnd && (next == head.size() || head.substr(next, 3) == "TAG"))
        return true;
    if (next + 4 > head.size())
        return false;
    const auto b1 = static_cast<std::uint8_t>(head[p + 1]);
    const auto b2 = static_cast<std::uint8_t>(head[p + 2]);
    const auto n0 = static_cast<std::uint8_t>(head[next]);
    const auto n1 = static_cast<std::uint8_t>(head[next + 1]);
    const auto n2 = static_cast<std::uint8_t>(head[next + 2]);
    return n0 == 0xFF && (n1 & 0xFE) == (b1 & 0xFE) && (n2 >> 4) != 0 && (n2 >> 4) != 15 && (n2 & 0x0C) == (b2 & 0x0C);
}

// The first frame header in the searched window whose successor is where it says;
// its position, or nothing.
std::optional<std::size_t> findFirstFrame(std::string_view head, bool headReachesEnd, TMP3Info& info)
{
    const std::string_view window = head.substr(0, kFrameSearchBytes);
    for (std::size_t p = 0; p + 5 < window.size(); ++p) {
        if (!isAcceptedFrameHeader(window, p))
            continue;
        TMP3Info frame;
        readFrameHeader(head, p, frame);
        if (isFollowedByFrame(head, p, frame, headReachesEnd)) {
            readFrameHeader(head, p, info);
            return p;
        }
    }
    return std::nullopt;
}

// The frame count of a Xing ("Xing" for variable, "Info" for constant bit rate)
// header in the first frame, as encoders such as lame write it; nothing without one.
struct XingCounts {
    bool variable = false;
    std::optional<std::uint32_t> frames;
    std::optional<std::uint32_t> bytes;
};
std::optional<XingCounts> readXing(std::string_view head, std::size_t p, const TMP3Info& frame)
{
    const bool mono = frame.ChannelMode == 3;
    const std::size_t sideInfo = frame.Version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const std::size_t at = p + 4 + (frame.Protection == 0 ? 2 : 0) + sideInfo;
    if (frame.Layer != 1 || at + 16 > head.size())
        return std::nullopt;
    const std::string_view id = head.substr(at, 4);
    if (id != "Xing" && id != "Info")
        return std::nullopt;
    auto bigEndian = [&](std::size_t from) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<std::uint8_t>(head[from + i]);
        return value;
    };
    XingCounts counts;
    counts.variable = id == "Xing";
    const std::uint32_t flags = bigEndian(at + 4);
    std::size_t field = at + 8;
    if (flags & 1) {
        counts.frames = bigEndian(field);
        field += 4;
    }
    if ((flags & 2) && field + 4 <= head.size())
        counts.bytes = bigEndian(field);
    return counts;
}

// Playing time and, for a variable bit rate, the mean rate; from the audio bytes at
// the frame's bit rate otherwise.
void fillDuration(TMP3Info& info, std::int64_t audioBytes, const std::optional<XingCounts>& xing)
{
    if (xing && xing->frames && *xing->frames > 0 && info.SampleRate > 0) {
        const std::int64_t samples = std::int64_t{*xing->frames} * samplesPerFrame(info);
        info.Duration = samples / info.SampleRate;
        if (xing->variable && xing->bytes)
            info.BitRate = static_cast<std::uint16_t>(
                std::min<std::int64_t>(std::int64_t{*xing->bytes} * 8 * info.SampleRate / samples / 1000, 0xFFFF));
        return;
    }
    if (info.BitRate != 0)
        info.Duration = audioBytes * 8 / (static_cast<std::int64_t>(info.BitRate) * 1000);
}

// Minutes and seconds, with the hours in front when the Part's rule shows them.
std::string durationText(std::int64_t seconds)
{
    std::int64_t hours = seconds / 3600;
    std::string text = hours % 60 != 0 ? twoDigits(hours) + ":" : std::string();
    return text + twoDigits(seconds / 60 % 60) + ":" + twoDigits(seconds % 60);
}

std::string cp(QStringView text) { return text::toCp1251(text); }

std::string_view versionText(std::uint8_t version)
{
    static const std::array<std::string, 4> kTexts = {cp(u"Версия MPEG 2.5 "), std::string(),
                                                      cp(u"Версия MPEG  2 (ISO/IEC 13818-3) "),
                                                      cp(u"Версия MPEG 1 (ISO/IEC 11172-3) ")};
    return kTexts[version & 3];
}

std::string_view layerText(std::uint8_t layer)
{
    static constexpr std::array<std::string_view, 4> kTexts = {"", "Layer III", "Layer II", "Layer I"};
    return kTexts[layer & 3];
}

std::string mp3Text(const TMP3Info& info)
{
    static const std::string kChannelModes[4] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono"};
    std::string out;
    text::appendLine(out, cp(u"Название: ") + std::string(text::trimBlanks(info.Title)) + " ("
                              + durationText(info.Duration) + ")");
    text::appendLine(out, cp(u"Исполнитель: ") + info.Artist);
    text::appendLine(out, cp(u"Альбом: ") + info.Album);
    text::appendLine(out, cp(u"Год: ") + info.Year);
    if (!mp3GenreName(info.Genre).empty())
        text::appendLine(out, cp(u"Стиль: ") + std::string(mp3GenreName(info.Genre)));
    if (info.Track != 0)
        text::appendLine(out, cp(u"Трэк #: ") + std::to_string(info.Track));
    text::appendLine(out, cp(u"Комментарии: ") + info.Comment);
    text::appendLine(out, "");
    text::appendLine(out, versionText(info.Version));
    text::appendLine(out, layerText(info.Layer));
    text::appendLine(out, info.Protection == 0 ? cp(u"После заголовка следует 16-битная CRC")
                                               : cp(u"Без контрольной суммы"));
    text::appendLine(out, std::to_string(info.BitRate) + cp(u" Кбит/сек"));
    text::appendLine(out, std::to_string(info.SampleRate) + cp(u" герц"));
    text::appendLine(out, kChannelModes[info.ChannelMode & 3]);
    text::appendLine(out, info.CopyrightFlag == 0 ? cp(u"Copyright: Нет") : cp(u"Copyright: Да"));
    text::appendLine(out, info.MediumFlag == 0 ? cp(u"Копия") : cp(u"Исходный носитель"));
    return out;
}

} // namespace

bool readMP3Info(const std::filesystem::path& file, std::string& stream, const posix::FileOpener& open)
{
    posix::ReadOnlyFile in = posix::openReadOnly(file, open);
    if (!in.isOpen())
        return false;
    TMP3Info info;
    std::string bytes;
    bool tagFound = in.size() >= static_cast<std::int64_t>(kTagSize)
                    && in.readExactly(in.size() - static_cast<std::int64_t>(kTagSize), kTagSize, bytes)
                    && readTag(bytes, info);
    // An ID3v2 tag in front is stepped over: its data holds false frame syncs. With no
    // ID3v1 tag, its text frames give the fields.
    std::int64_t audioStart = 0;
    if (in.readExactly(0, kId3v2HeaderSize, bytes))
        if (auto tagSize = id3v2TagSize(bytes)) {
            audioStart = std::min(*tagSize, in.size());
            if (!tagFound
                && in.readUpTo(0, std::min<std::size_t>(static_cast<std::size_t>(audioStart), kMaxId3v2Bytes), bytes))
                readId3v2Fields(bytes, info);
        }
    if (in.readUpTo(audioStart, kFrameSearchBytes + kMaxFrameBytes, bytes)) {
        const bool reachesEnd = audioStart + static_cast<std::int64_t>(bytes.size()) >= in.size();
        if (auto frame = findFirstFrame(bytes, reachesEnd, info))
            fillDuration(info, in.size() - audioStart, readXing(bytes, *frame, info));
    } else if (!tagFound) {
        return false;
    }
    stream = mp3Text(info);
    return true;
}

} // namespace verolith::extract
