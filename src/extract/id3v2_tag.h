#pragma once
// ID3 version 2 tags (2.2 to 2.4), which most MP3s of the last twenty years carry in
// front of the audio instead of an ID3 version 1 tag at the end.

#include "extract/mp3_info.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace verolith::extract {

constexpr std::size_t kId3v2HeaderSize = 10;

// The whole tag's size in bytes (header, body and footer) from its first ten bytes;
// nothing when they are not an ID3v2 header.
[[nodiscard]] std::optional<std::int64_t> id3v2TagSize(std::string_view header);

// Fills the fields an ID3v1 tag would give (title, artist, album, year, comment,
// genre, track) from the tag's bytes, header included (the tag may be cut short).
// Text becomes Windows-1251, "?" for what it cannot hold. False when the bytes are not
// a tag of a version read here.
bool readId3v2Fields(std::string_view tag, TMP3Info& info);

} // namespace verolith::extract
