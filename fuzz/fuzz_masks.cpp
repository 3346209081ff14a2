// Mask box texts and names: the matcher must end, never read past either string.
// The same bytes also serve as a date format of the report's date column.

#include "search/date_format.h"
#include "search/masks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\n');
    std::string_view box = input.substr(0, split);
    std::string_view name = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    for (const auto& mask : verolith::search::BuildMaskList(box))
        verolith::search::NameFitsMask(name, mask);
    verolith::search::formatDateTimeAs(box, 38018.5);
    return 0;
}
