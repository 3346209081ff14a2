// Arbitrary bytes as an MP3 file: the reader always gives its text, whose tag values
// are bounded by the tag's 128 bytes, and never reads outside the file.

#include "extract/mp3_info.h"
#include "fuzz_reader_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::string stream;
    bool read = verolith::extract::readMP3Info(verolith::fuzz::inputFile("song.mp3", data, size), stream);
    verolith::fuzz::check(read);
    verolith::fuzz::check(stream.size() < 1024 && stream.ends_with("\r\n"));
    return 0;
}
