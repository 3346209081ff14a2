#include "extract/mp3_info.h"

#include "extract/duration_text.h"
#include "extract/mp3_genres.h"
#include "extract/read_only_file.h"
#include "text/codepage.h"
#include "text/fields.h"

#include <QStringView>

#include <array>
#include <string_view>

namespace verolith::extract {

namespace {

constexpr std::size_t kTagSize = 128;
constexpr std::size_t kFrameSearchBytes = 8096;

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
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}, // 2 / 2.5 Layer III
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}, // 2 / 2.5 Layer II
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}, // 2 / 2.5 Layer I
    },
    {
        {},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}, // 1 Layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384}, // 1 Layer II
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
    return b0 == 0xFF && (b1 & 0xE0) == 0xE0 && ((b1 >> 1) & 3) != 0 && ((b1 >> 3) & 3) != 1
        && (b2 >> 4) != 0 && (b2 >> 4) != 15 && ((b2 >> 2) & 3) != 3;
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

void findFirstFrame(std::string_view head, TMP3Info& info)
{
    for (std::size_t p = 0; p + 5 < head.size(); ++p) {
        if (isAcceptedFrameHeader(head, p)) {
            readFrameHeader(head, p, info);
            return;
        }
    }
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
    static const std::array<std::string, 4> kTexts = {
        cp(u"Версия MPEG 2.5 "), std::string(), cp(u"Версия MPEG  2 (ISO/IEC 13818-3) "),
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

bool ReadMP3Info(const std::filesystem::path& file, std::string& stream)
{
    ReadOnlyFile in(file);
    if (!in.isOpen())
        return false;
    TMP3Info info;
    std::string bytes;
    bool tagFound = in.size() >= static_cast<std::int64_t>(kTagSize)
        && in.readExactly(in.size() - static_cast<std::int64_t>(kTagSize), kTagSize, bytes) && readTag(bytes, info);
    if (in.readUpTo(0, kFrameSearchBytes, bytes)) {
        findFirstFrame(bytes, info);
    } else if (!tagFound) {
        return false;
    }
    // The size is taken whether or not a tag was found: an untagged file plays as long.
    if (info.BitRate != 0)
        info.Duration = in.size() * 8 / (static_cast<std::int64_t>(info.BitRate) * 1000);
    stream = mp3Text(info);
    return true;
}

} // namespace verolith::extract
