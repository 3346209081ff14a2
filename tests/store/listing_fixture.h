#pragma once
// Listings made by the tests themselves.

#include "support/temp_dir.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace verolith::testsupport {

// A disc with one folder holding a text file and a ZIP archive with one member.
inline const std::string kExampleListing = "0\\E:*30.12.1899*1750\r\n"
                                           "1\\DOCS*01.02.2004 10:15:00*1750\r\n"
                                           "readme.txt*250*01.02.2004 10:15:00\r\n"
                                           "2\\pack.zip|*01.02.2004 10:15:00*1500\r\n"
                                           "a.txt*3000*15.01.2004 9:00:00\r\n";

// Writes data folder / "CD" + id / fileName and returns its path.
inline std::filesystem::path writeListing(const TempDir& dataFolder, std::string_view diskId, std::string_view bytes,
                                          std::string_view fileName = "Files.Lst")
{
    auto folder = dataFolder / ("CD" + std::string(diskId));
    std::filesystem::create_directories(folder);
    auto path = folder / std::string(fileName);
    writeBytes(path, bytes);
    return path;
}

} // namespace verolith::testsupport
