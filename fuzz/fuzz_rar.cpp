// Arbitrary bytes as a RAR (1.x, 1.5-4.x and 5) archive: detection and the header walk must stop
// cleanly on any damage, and the members read must make a consistent tree.

#include "archive/rar_reader.h"
#include "archive_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    verolith::fuzz::listArchive(data, size, verolith::archive::isRarArchive, verolith::archive::readRarItems);
    return 0;
}
