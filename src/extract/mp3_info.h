#pragma once
// The MP3 description: the ID3 version 1 (and 1.1) tag at the end of the file, or the
// ID3 version 2 tag in front when there is none, and the first MPEG audio frame
// after the ID3v2 tag, as sixteen captioned lines of Windows-1251 text.

#include "posix/read_only_file.h"
#include <cstdint>
#include <filesystem>
#include <string>

namespace verolith::extract {

struct TMP3Info {
    std::string Title; // tag bytes as stored, no code page conversion
    std::string Artist;
    std::string Album;
    std::string Year;
    std::int32_t Genre = -1; // 0 to 147, or -1 for none
    std::string Comment;
    std::uint8_t Track = 0;       // 0 for none
    std::int64_t Duration = 0;    // seconds
    std::uint8_t Version = 0;     // 0 MPEG 2.5, 2 MPEG 2, 3 MPEG 1
    std::uint8_t Layer = 0;       // 1 Layer III, 2 Layer II, 3 Layer I
    std::uint8_t Protection = 0;  // 0: a CRC follows the header
    std::uint16_t BitRate = 0;    // kbit/s
    std::uint16_t SampleRate = 0; // Hz
    std::uint8_t ChannelMode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    std::uint8_t CopyrightFlag = 0;
    std::uint8_t MediumFlag = 0; // 1 original medium, 0 copy
};

// Replaces `stream` with the text and returns true when the file could be read; a
// file with neither tag nor frame still gets the text, with empty and zero values.
// False (stream untouched) when the file cannot be opened or read.
[[nodiscard]] bool readMP3Info(const std::filesystem::path& file, std::string& stream,
                               const posix::FileOpener& open = {});

} // namespace verolith::extract
