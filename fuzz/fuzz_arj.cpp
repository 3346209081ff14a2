// Arbitrary bytes as a ARJ archive: detection and the header walk must stop
// cleanly on any damage, and the members read must make a consistent tree.

#include "archive/arj_reader.h"
#include "archive_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    verolith::fuzz::listArchive(data, size, verolith::archive::isArjArchive, verolith::archive::readArjItems);
    return 0;
}
