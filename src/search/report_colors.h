#pragma once
// Colours of the HTML report. Stored colours are Windows colour values: red in the low
// byte, then green, then blue.

#include <cstdint>
#include <string>

namespace verolith::search {

// "#RRGGBB" from the low three bytes, upper-case hex digits.
std::string htmlColor(std::int32_t colour);

// Red, green and blue each scaled by percent / 100, rounded half to even. Colour
// values with a high byte (system colours) are taken by their low three bytes: no
// system palette is known here.
std::int32_t shadeColor(std::int32_t colour, int percent);

} // namespace verolith::search
