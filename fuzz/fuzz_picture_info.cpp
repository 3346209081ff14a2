// Arbitrary bytes as a picture; the first byte picks the extension, so one corpus
// reaches every header parser.

#include "extract/picture_info.h"
#include "fuzz_reader_file.h"

#include <algorithm>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const char* const kNames[] = {"a.gif", "a.jpg", "a.png", "a.bmp", "a.pcx", "a.tif"};
    if (size == 0)
        return 0;
    std::string stream;
    const char* name = kNames[data[0] % std::size(kNames)];
    if (verolith::extract::ReadPictInfo(verolith::fuzz::inputFile(name, data + 1, size - 1), stream))
        verolith::fuzz::check(std::count(stream.begin(), stream.end(), '\n') == 1);
    else
        verolith::fuzz::check(stream.empty());
    return 0;
}
