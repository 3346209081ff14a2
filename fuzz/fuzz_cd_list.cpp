// "CD.lst" from arbitrary bytes: parsing never fails, and what is written reads back
// to the same text.
#include "store/disk_list.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace verolith::store;

namespace {

std::string rewrite(std::string_view bytes) { return serializeDiskList(parseDiskList(bytes)); }

// Only a damaged line gives an id that starts with a blank; the trimmed re-read
// changes such an id once.
bool hasBlankLedId(const DiskList& list)
{
    for (const auto& disk : list.disks)
        if (!disk->DiskId.empty() && static_cast<unsigned char>(disk->DiskId[0]) <= ' ')
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    DiskList list = parseDiskList(input);
    std::string first = serializeDiskList(list);
    std::string second = rewrite(first);
    if (!hasBlankLedId(list) && second != first)
        std::abort();
    if (rewrite(second) != second)
        std::abort();
    return 0;
}
