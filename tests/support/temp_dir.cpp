/*
 * Creates a uniquely named folder under the system temporary folder for one test and deletes it
 * with all its contents when the TempDir is destroyed, alongside helpers that write and read whole
 * files as raw bytes.
 */
#include "support/temp_dir.h"

#include "store/file_io.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace verolith::testsupport {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "verolith-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the buffer in place, so pattern holds the created folder's
    // name afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() { store::removeTree(path_); }

void writeBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing or unreadable file reads as an empty string, the same as an empty file.
std::string readBytes(const std::filesystem::path& path) { return store::readWholeFile(path).value_or(std::string()); }

} // namespace verolith::testsupport
