#pragma once
// The fuzz input as a file of the given name in a private folder, for readers that
// take a path.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace verolith::fuzz {

inline std::filesystem::path inputFile(std::string_view name, const std::uint8_t* data, size_t size)
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "verolith-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    std::filesystem::path file = folder / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace verolith::fuzz
