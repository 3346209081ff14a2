// Hostile pictures through the thumbnail decoders; the first byte picks the format.
#include "extract/thumbnail.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static constexpr std::string_view kExtensions[] = {".jpg", ".png", ".bmp"};
    // The first byte sets both the format and the size and is left out of the picture. Its value
    // mod 3 picks the extension, and (byte / 3) % 8 picks a size from 32 to 256 in steps of 32.
    // For example, byte 10 gives ".png" and 32 + 3 × 32 = 128.
    const std::string_view extension = kExtensions[data[0] % 3];
    verolith::store::ThumbnailParams params;
    params.filterFlags = 0;
    params.size = 32 + (data[0] / 3) % 8 * 32;
    std::string stream;
    verolith::extract::makeThumbnailFromBytes(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                                              extension, params, stream);
    return 0;
}
