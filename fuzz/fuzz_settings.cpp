// Arbitrary bytes read as "Verolith.ini" and written back; what was read must read
// back the same when no written line is long enough to be cut.

#include "store/settings.h"

#include <cstdlib>

using namespace verolith;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    store::Settings s = store::getDefaultSetting("/home/user");
    store::readSettingsText(s, input);
    std::string ini = store::settingsFileText(s);
    std::string cfg = store::dataConfigText(s);

    const std::string all = ini + cfg;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find("\r\n", start);
        if (end - start > 255)
            return 0;
        start = end + 2;
    }
    store::Settings back = store::getDefaultSetting("/elsewhere");
    store::readSettingsText(back, ini);
    store::readSettingsText(back, cfg);
    back[store::kComponentSizes] = s[store::kComponentSizes]; // never written
    if (!(back == s) || store::settingsFileText(back) != ini)
        std::abort();
    return 0;
}
