// Arbitrary bytes as a JPEG file with camera data: at most one line per known tag, each
// value cut to the 1 024-byte buffer.

#include "extract/exif_info.h"
#include "fuzz_reader_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::string stream;
    if (verolith::extract::readExifInfo(verolith::fuzz::inputFile("photo.jpg", data, size), stream, ','))
        verolith::fuzz::check(stream.size() <= verolith::extract::kExifTagCount * (1024 + 128));
    else
        verolith::fuzz::check(stream.empty());
    return 0;
}
