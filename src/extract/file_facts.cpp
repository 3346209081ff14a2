#include "extract/file_facts.h"

#include "text/codepage.h"

namespace verolith::extract {

std::string lowerExtensionOf(const std::string& storedName)
{
    size_t dot = storedName.rfind('.');
    return dot == std::string::npos ? std::string() : text::toLowerCp1251(std::string_view(storedName).substr(dot));
}

} // namespace verolith::extract
