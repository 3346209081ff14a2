#pragma once
// The ID3 version 1 genre names, numbers 0 to 147.

#include <cstdint>
#include <string_view>

namespace verolith::extract {

constexpr std::int32_t kLastMp3Genre = 147;

// The name of a genre number 0 to kLastMp3Genre; empty for any other number.
std::string_view mp3GenreName(std::int32_t genre);

} // namespace verolith::extract
