// Arbitrary bytes as a picture header sample; the first byte picks the kind, so one
// corpus reaches every header parser. The sample is parsed in memory: the file layer
// is the one the other reader targets go through.

#include "extract/picture_info.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using verolith::extract::PictureKind;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0 || size > verolith::extract::kPictureSampleBytes + 1)
        return 0;
    auto kind = static_cast<PictureKind>(1 + data[0] % 6);
    std::string_view sample(reinterpret_cast<const char*>(data + 1), size - 1);
    auto picture = verolith::extract::readPictureHeader(kind, sample);
    // Every parser needs at least its signature, so nothing comes of an empty sample.
    if (picture && sample.empty())
        std::abort();
    return 0;
}
