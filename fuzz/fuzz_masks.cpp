// Mask box texts and names: the matcher must end, never read past either string, and
// the mask set's quick look must never change its answer. The same bytes also serve
// as a date format of the report's date column and as a stored date-time.

#include "search/date_format.h"
#include "search/masks.h"
#include "text/datetime.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\n');
    std::string_view box = input.substr(0, split);
    std::string_view name = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    auto masks = verolith::search::buildMaskList(box);
    if (verolith::search::MaskSet(masks).fitsAny(name) != verolith::search::nameFitsAnyMask(name, masks))
        __builtin_trap();
    verolith::search::formatDateTimeAs(box, 38018.5);
    verolith::text::parseDateTime(name);
    return 0;
}
