/*
 * Derives a stored name's lower-cased extension and joins a folder and a name into one path.
 */
#include "extract/file_facts.h"

#include "text/codepage.h"

namespace verolith::extract {

std::string lowerExtensionOf(const std::string& storedName)
{
    // The dot is kept: "Photo.JPG" gives ".jpg".
    size_t dot = storedName.rfind('.');
    return dot == std::string::npos ? std::string() : text::toLowerCp1251(std::string_view(storedName).substr(dot));
}

std::string FileLocation::path() const
{
    std::string joined;
    joined.reserve(folder.size() + 1 + name.size());
    joined = folder;
    // An empty folder gives "/name".
    if (joined.empty() || joined.back() != '/')
        joined += '/';
    joined += name;
    return joined;
}

} // namespace verolith::extract
