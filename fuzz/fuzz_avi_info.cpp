// Arbitrary bytes as an AVI file: two lines or nothing.

#include "extract/avi_info.h"
#include "fuzz_reader_file.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::string stream;
    if (verolith::extract::readAVIInfo(verolith::fuzz::inputFile("movie.avi", data, size), stream))
        verolith::fuzz::check(std::count(stream.begin(), stream.end(), '\n') == 2);
    else
        verolith::fuzz::check(stream.empty());
    return 0;
}
