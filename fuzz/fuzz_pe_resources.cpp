// Hostile programs: the PE resource directory, version blocks and icon directories.
#include "extract/icon_extraction.h"
#include "extract/pe_resources.h"
#include "extract/version_info.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace verolith::extract;
    // The same bytes are read as a whole program image and, separately, as a bare version block.
    // Icons are asked for at 0, 1 and -1. All results are dropped, so only crashes or bad reads
    // count.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const MemorySource image(bytes);
    std::string stream;
    readImageVersionInfo(image, stream);
    versionLinesFromBlock(bytes, stream);
    for (int index : {0, 1, -1})
        extractIcons(image, index);
    return 0;
}
