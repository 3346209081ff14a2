// Arbitrary bytes as a CAB archive: detection and the header walk must stop
// cleanly on any damage, and the members read must make a consistent tree.

#include "archive/cab_reader.h"
#include "archive_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    verolith::fuzz::listArchive(data, size, verolith::archive::isCabArchive, verolith::archive::readCabItems);
    return 0;
}
